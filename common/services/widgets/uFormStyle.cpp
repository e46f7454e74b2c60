#include "uFormStyle.h"

#include "uCommonStyleModule.h"
#include "uIniManager.h"
#include "uStyleTable.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QMenu>
#include <QWidget>

TFormStyleSetting::TFormStyleSetting(QWidget *AForm) : QObject(AForm), FForm(AForm)
{
    setObjectName(QStringLiteral("FFormStyleSetting"));
}

TFormStyleSetting::~TFormStyleSetting()
{
    QObject::disconnect(FComboboxChange);
}

void TFormStyleSetting::AddToMenuItem(QMenu *AMenuItem)
{
    if (AMenuItem == nullptr || FForm.isNull())
        return;
    AMenuItem->clear();
    qDeleteAll(FMenuItems);
    FMenuItems.clear();
    delete FMenuGroup;
    FMenuGroup = new QActionGroup(FForm);
    FMenuGroup->setExclusive(true);
    for (int i = 0; i < StyleCount; ++i) {
        auto *Item = new QAction(StyleNameOf(i), FForm);
        Item->setObjectName(QStringLiteral("menuPrefStyle%1").arg(i));
        Item->setCheckable(true);
        Item->setChecked(false);
        Item->setEnabled(true);
        Item->setData(i);
        Item->setProperty("Tag", i);
        FMenuGroup->addAction(Item);
        AMenuItem->addAction(Item);
        connect(Item, &QAction::triggered, this, [this, Item] { StyleChange(Item->data().toInt()); });
        FMenuItems << Item;
    }
}

void TFormStyleSetting::AddToCombobox(QComboBox *ACombobox)
{
    if (ACombobox == nullptr)
        return;
    QObject::disconnect(FComboboxChange);
    {
        const QSignalBlocker Blocker(ACombobox);
        ACombobox->clear();
        ACombobox->addItems(StyleNames());
        // Nothing chosen yet, so that choosing any entry, the first included, is a change.
        ACombobox->setCurrentIndex(-1);
    }
    FComboboxChange =
        connect(ACombobox, &QComboBox::currentIndexChanged, this, [this](int AIndex) { StyleChange(AIndex); });
}

bool TFormStyleSetting::StyleChange(int AStyleIndex)
{
    if (FForm.isNull() || !ApplyStyleIndex(FForm, AStyleIndex))
        return false;
    if (FOnStyleChanged)
        FOnStyleChanged(AStyleIndex);
    emit StyleChanged(AStyleIndex);
    return true;
}

TFormStyleChanger::TFormStyleChanger(QWidget *AForm) : QObject(AForm), FForm(AForm)
{
    setObjectName(QStringLiteral("FFormStyleChanger"));
    FStyleChangedId =
        connect(CommonStyleModule(), &TCommonStyleModule::StyleBookChanged, this, &TFormStyleChanger::StyleBookChanged);
}

TFormStyleChanger::~TFormStyleChanger()
{
    QObject::disconnect(FStyleChangedId);
}

TFormStyleChanger *TFormStyleChanger::Follow(QWidget *AForm)
{
    if (AForm == nullptr)
        return nullptr;
    ApplyStyleByName(AForm, IniManager()->StyleName());
    auto *Changer = AForm->findChild<TFormStyleChanger *>(QString(), Qt::FindDirectChildrenOnly);
    if (Changer == nullptr)
        Changer = new TFormStyleChanger(AForm);
    return Changer;
}

void TFormStyleChanger::StyleBookChanged(QWidget *ASender, int AStyleIndex)
{
    if (FForm.isNull() || ASender == FForm)
        return;
    if (FormStyleIndex(FForm) == AStyleIndex)
        return;
    WearStyleIndex(FForm, AStyleIndex);
    emit StyleApplied(AStyleIndex);
}
