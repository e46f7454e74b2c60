#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QActionGroup;
class QComboBox;
class QMenu;
class QWidget;

// The style selector of a main window: fills the style menu and combo box and applies the
// chosen style to the window. A child of the window, freed with it.
//     FFormStyleSetting = new TFormStyleSetting(this);
//     FFormStyleSetting->AddToMenuItem(menuPrefStyle);
//     FFormStyleSetting->AddToCombobox(cmbbxStyle);
//     FFormStyleSetting->SetOnStyleChanged([this](int AStyleIndex) { StyleChanged(AStyleIndex); });
class TFormStyleSetting : public QObject {
    Q_OBJECT
public:
    using TOnStyleChanged = std::function<void(int AStyleIndex)>;

    explicit TFormStyleSetting(QWidget *AForm);
    ~TFormStyleSetting() override;

    // Replaces AMenuItem's entries by one radio item per style: text = the style's name,
    // object name "menuPrefStyle0" ... "menuPrefStyle8", tag (data() and property "Tag") = the
    // index, owned by the form. A click runs the style change with the item's tag.
    void AddToMenuItem(QMenu *AMenuItem);
    // Replaces ACombobox's entries by the nine names, none selected, and takes over its change
    // event: selecting an entry runs the style change with its index.
    void AddToCombobox(QComboBox *ACombobox);

    [[nodiscard]] TOnStyleChanged OnStyleChanged() const { return FOnStyleChanged; }
    void SetOnStyleChanged(TOnStyleChanged AHandler) { FOnStyleChanged = std::move(AHandler); }

    // The style change: ApplyStyleIndex on the form; when that succeeded, OnStyleChanged and
    // the signal StyleChanged with the index. False for an index outside 0 to 8.
    bool StyleChange(int AStyleIndex);
    // The menu items made by AddToMenuItem, in style order.
    [[nodiscard]] const QList<QAction *> &MenuItems() const { return FMenuItems; }

signals:
    void StyleChanged(int AStyleIndex);

private:
    QPointer<QWidget> FForm;
    TOnStyleChanged FOnStyleChanged;
    QActionGroup *FMenuGroup = nullptr;
    QList<QAction *> FMenuItems;
    QMetaObject::Connection FComboboxChange;
};

// The style follower of a secondary window: whenever any window of the program gets a new
// style through ApplyStyleIndex, the followed window takes it too. A child of the window.
class TFormStyleChanger : public QObject {
    Q_OBJECT
public:
    explicit TFormStyleChanger(QWidget *AForm);
    ~TFormStyleChanger() override;

    // What every secondary window does when it is created: apply the stored StyleName and
    // follow every later change while it is open. Returns the window's follower (one per
    // window; a second call re-applies the stored style and returns the same follower).
    static TFormStyleChanger *Follow(QWidget *AForm);

signals:
    // The followed window has just taken style AStyleIndex (for icons that suit the style).
    void StyleApplied(int AStyleIndex);

private:
    void StyleBookChanged(QWidget *ASender, int AStyleIndex);

    QPointer<QWidget> FForm;
    QMetaObject::Connection FStyleChangedId;
};
