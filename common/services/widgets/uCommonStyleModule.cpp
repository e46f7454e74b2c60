#include "uCommonStyleModule.h"

#include "uResourceStyleProvider.h"

#include <QCoreApplication>
#include <QMetaEnum>
#include <QPointer>
#include <QWidget>

namespace {

constexpr const char *StyleIndexProperty = "suiteStyleIndex";

// Without it, polishing a widget under a sheet drops the palette its window gave it, and every
// label and grid would fall back to the platform's colours. Set once for the whole program, so
// that sheets behave the same before and after the first style is applied.
void PropagateSheetPalettes()
{
    QCoreApplication::setAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles);
}

QPointer<TCommonStyleModule> &TheModule()
{
    static QPointer<TCommonStyleModule> Module;
    return Module;
}

QPalette BuildPalette(const std::vector<TPaletteEntry> &AEntries)
{
    const QMetaEnum Roles = QMetaEnum::fromType<QPalette::ColorRole>();
    const QMetaEnum Groups = QMetaEnum::fromType<QPalette::ColorGroup>();
    QPalette Palette;
    // Common colours first, so that a group's own colour wins whatever the file order.
    for (const bool GroupPass : {false, true}) {
        for (const TPaletteEntry &Entry : AEntries) {
            if (Entry.Group.isEmpty() == GroupPass)
                continue;
            bool RoleOk = false;
            const int Role = Roles.keyToValue(Entry.Role.toLatin1().constData(), &RoleOk);
            bool GroupOk = true;
            const int Group =
                GroupPass ? Groups.keyToValue(Entry.Group.toLatin1().constData(), &GroupOk) : QPalette::All;
            if (!RoleOk || !GroupOk)
                continue;
            Palette.setColor(static_cast<QPalette::ColorGroup>(Group), static_cast<QPalette::ColorRole>(Role),
                             QColor::fromRgba(Entry.Color));
        }
    }
    return Palette;
}

} // namespace

TCommonStyleModule::TCommonStyleModule(QObject *AOwner) : QObject(AOwner)
{
    setObjectName(QStringLiteral("CommonStyleModule"));
    PropagateSheetPalettes();
    for (int i = 0; i < StyleCount; ++i) {
        const std::optional<TThemeSource> Source = LoadThemeSource(i);
        if (!Source)
            continue;
        for (const QString &Problem : Source->Problems)
            qWarning("style %s: %s", qUtf8Printable(Source->Name), qUtf8Printable(Problem));
        auto Book = std::make_unique<TStyleBook>();
        Book->Name = Source->Name;
        Book->StyleSheet = Source->StyleSheet;
        Book->Palette = BuildPalette(Source->Palette);
        FStyleBooks[static_cast<std::size_t>(i)] = std::move(Book);
    }
    if (TheModule().isNull())
        TheModule() = this;
}

TCommonStyleModule::~TCommonStyleModule()
{
    if (TheModule() == this)
        TheModule() = nullptr;
}

TCommonStyleModule *TCommonStyleModule::Instance()
{
    if (TheModule().isNull())
        new TCommonStyleModule(QCoreApplication::instance());
    return TheModule();
}

const TStyleBook *TCommonStyleModule::GetStyleBook(int AStyleIndex) const
{
    if (!IsValidStyleIndex(AStyleIndex))
        return nullptr;
    return FStyleBooks[static_cast<std::size_t>(AStyleIndex)].get();
}

TCommonStyleModule *CommonStyleModule()
{
    return TCommonStyleModule::Instance();
}

int FormStyleIndex(const QWidget *AForm)
{
    if (AForm == nullptr)
        return DefaultStyleIndex;
    const QVariant Index = AForm->property(StyleIndexProperty);
    return Index.isValid() ? Index.toInt() : DefaultStyleIndex;
}

bool WearStyleIndex(QWidget *AForm, int AStyleIndex)
{
    if (AForm == nullptr || !IsValidStyleIndex(AStyleIndex))
        return false;
    const TStyleBook *Book = CommonStyleModule()->GetStyleBook(AStyleIndex);
    PropagateSheetPalettes();
    // Menus, message boxes and dialogs parented to the form are windows of their own; they
    // take its palette only with window propagation.
    AForm->setAttribute(Qt::WA_WindowPropagation);
    if (Book != nullptr) {
        // The palette first: the grids paint from it, and the sheet is polished against it.
        AForm->setPalette(Book->Palette);
        AForm->setStyleSheet(Book->StyleSheet);
    } else {
        AForm->setStyleSheet(QString());
        AForm->setPalette(QPalette());
    }
    AForm->setProperty(StyleIndexProperty, AStyleIndex);
    return true;
}

bool ApplyStyleIndex(QWidget *AForm, int AStyleIndex)
{
    if (AForm == nullptr || !IsValidStyleIndex(AStyleIndex))
        return false;
    const bool Changed = FormStyleIndex(AForm) != AStyleIndex;
    WearStyleIndex(AForm, AStyleIndex);
    if (Changed)
        emit CommonStyleModule()->StyleBookChanged(AForm, AStyleIndex);
    return true;
}

bool ApplyStyleByName(QWidget *AForm, const QString &AStyleName)
{
    return ApplyStyleIndex(AForm, StyleIndexOrDefault(AStyleName));
}
