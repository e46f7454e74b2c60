#include "uVersionForm.h"

#include "uFormStyle.h"
#include "uResourceStyleProvider.h"
#include "uStyleTable.h"
#include "uUserFolders.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString Caption = QStringLiteral("Version information");
constexpr QSize ClientSize(493, 115);
constexpr int GlyphSize = 51;
constexpr int TitlePixelSize = 16;
constexpr int ToolCount = static_cast<int>(TApplicationType::Pellora);

} // namespace

TfrmVersion::TfrmVersion(QWidget *AOwner)
    : QDialog(AOwner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmVersion"));
    setWindowTitle(Caption);
    setFixedSize(ClientSize);

    GlyphIcon = new QLabel(this);
    GlyphIcon->setObjectName(QStringLiteral("GlyphIcon"));
    GlyphIcon->setFixedSize(GlyphSize, GlyphSize);
    GlyphIcon->setAlignment(Qt::AlignCenter);

    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont TitleFont(QStringLiteral("Tahoma"));
    TitleFont.setPixelSize(TitlePixelSize);
    lblTitle->setFont(TitleFont);
    lblTitle->setTextFormat(Qt::PlainText);

    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    ldSep = new QFrame(this);
    ldSep->setObjectName(QStringLiteral("ldSep"));
    ldSep->setFrameShape(QFrame::NoFrame);
    ldSep->setFixedHeight(1);

    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    auto *TitleRow = new QHBoxLayout;
    TitleRow->addWidget(lblTitle, 1);
    TitleRow->addWidget(lblVersion);
    auto *Text = new QVBoxLayout;
    Text->setSpacing(4);
    Text->addLayout(TitleRow);
    Text->addWidget(ldSep);
    Text->addStretch(1);
    auto *Top = new QHBoxLayout;
    Top->addWidget(GlyphIcon, 0, Qt::AlignTop);
    Top->addLayout(Text, 1);
    auto *Bottom = new QHBoxLayout;
    Bottom->addStretch(1);
    Bottom->addWidget(btnClose);
    auto *Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(8, 8, 8, 8);
    Layout->addLayout(Top, 1);
    Layout->addLayout(Bottom);

    for (int i = 0; i < ToolCount; ++i)
        ImageListIcon << SvgIcon(ToolIconResource(static_cast<TApplicationType>(i)), GlyphSize);

    FormCreate();
}

TfrmVersion::~TfrmVersion() = default;

void TfrmVersion::FormCreate()
{
    // A plain-text label without a buddy draws "&" as it stands, so the title needs no
    // doubling of its "&" to be shown literally.
    lblTitle->setText(QCoreApplication::applicationName());
    lblVersion->setText(GetVersionText(QCoreApplication::applicationFilePath(), true));
    FFormStyleChanger = TFormStyleChanger::Follow(this);
    connect(FFormStyleChanger, &TFormStyleChanger::StyleApplied, this, [this] { FillSeparator(); });
    FillSeparator();
}

void TfrmVersion::FillSeparator()
{
    // A black line, as designed, unless the style is dark: then it takes the title's colour.
    const quint32 Text = GetStyledTextColor(lblTitle);
    SetRectanglesFill({ldSep}, IsLightColor(Text) ? Text : 0xFF000000u);
}

void TfrmVersion::SetGlyphImageIndex(int AIndex)
{
    FGlyphImageIndex = AIndex;
    if (AIndex >= 0 && AIndex < ImageListIcon.size() && !ImageListIcon[AIndex].isNull())
        GlyphIcon->setPixmap(ImageListIcon[AIndex].pixmap(QSize(GlyphSize, GlyphSize), devicePixelRatio()));
    else
        GlyphIcon->clear();
}

QWidget *ApplicationMainWindow()
{
    if (auto *Active = qobject_cast<QMainWindow *>(QApplication::activeWindow()))
        return Active;
    QWidget *Found = nullptr;
    for (QWidget *Window : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow *>(Window) == nullptr)
            continue;
        if (Window->isVisible())
            return Window;
        if (Found == nullptr)
            Found = Window;
    }
    return Found;
}

void ShowVersionWindow(TApplicationType AApplicationType)
{
    // Guarded: should the main window go while the dialog runs, it takes the dialog with it.
    const QPointer<TfrmVersion> Window = new TfrmVersion(ApplicationMainWindow());
    Window->SetGlyphImageIndex(static_cast<int>(AApplicationType));
    Window->exec();
    delete Window.data();
}
