#include "uDeviceRow.h"

#include "TargetDeviceComboBoxHelper.h"
#include "uFiles.h"
#include "uIniManager.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include <memory>

TDeviceRow::TDeviceRow(QWidget *AParent, const QString &ALabelText, const char *ALabelName, const char *AComboName)
    : QObject(AParent)
{
    Label = new QLabel(ALabelText, AParent);
    Label->setObjectName(QLatin1StringView(ALabelName));
    Combo = new QComboBox(AParent);
    Combo->setObjectName(QLatin1StringView(AComboName));
    Combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    Combo->setMinimumContentsLength(20);
    Label->setBuddy(Combo);
    Reload = new QPushButton(AParent);
    Reload->setObjectName(QStringLiteral("btnReload"));
    Reload->setToolTip(QStringLiteral("Reload devices"));
    Reload->setFixedWidth(34);
    Indicator = new QProgressBar(Reload);
    Indicator->setObjectName(QStringLiteral("AniIndicatorReload"));
    Indicator->setRange(0, 0);
    Indicator->setTextVisible(false);
    Indicator->setGeometry(3, 3, 28, 6);
    Indicator->setVisible(false);
    Indicator->setEnabled(false);
    FControls = {Combo, Reload};
    connect(Reload, &QPushButton::clicked, this, &TDeviceRow::ReloadClick);
}

void TDeviceRow::AddTo(QHBoxLayout &ARow) const
{
    ARow.addWidget(Label);
    ARow.addWidget(Combo, 1);
    ARow.addWidget(Reload);
}

QString TDeviceRow::CurrentDeviceId() const
{
    const int Index = Combo->currentIndex();
    if (Index < 0 || Index >= FDevices.size())
        return {};
    return FDevices[Index].DeviceId;
}

void TDeviceRow::StartGetDevice()
{
    const QString Noted = FPreselect.isEmpty() ? CurrentDeviceId() : FPreselect;
    // Each reload keeps its own status bar between its two procedures.
    auto Bar = std::make_shared<QPointer<QWidget>>();
    QPointer<TDeviceRow> Self(this);
    TTargetDeviceComboBoxHelper::ReloadDeviceList(
        Combo, IniManager()->ADBPath(), FControls, Indicator, Noted,
        [Self, Bar] {
            if (Self && Self->FStatusBarMaker)
                *Bar = Self->FStatusBarMaker(QString::fromLatin1(TextDetecting));
        },
        [Self, Bar](const TADBDeviceArray &ADevices) {
            if (!Self)
                return;
            Self->FDevices = ADevices;
            Self->FPreselect.clear();
            if (*Bar) {
                (*Bar)->hide();
                delete Bar->data();
            }
            if (Self->FOnLoaded)
                Self->FOnLoaded();
        });
}

void TDeviceRow::ReloadClick()
{
    if (IsExistingFile(IniManager()->ADBPath()))
        StartGetDevice();
}
