#pragma once

#include <QLineEdit>
#include <QStringList>

#include <functional>

class QAction;
class QFrame;
class QListWidget;

// An edit with a drop-down button that opens a list of earlier texts (a history) under
// it; a picked entry goes into the edit, nothing is applied. Entries are shown cut to
// DisplayLimit characters, since laying out megabytes of one line freezes the window;
// the full text is what a pick puts into the edit and what History returns.
class TDropDownEdit : public QLineEdit {
    Q_OBJECT
public:
    static constexpr qsizetype DisplayLimit = 200;
    static constexpr int MaxVisibleItems = 8;

    // The children are named ABaseName with the prefixes "DropDownEditButton", "Popup"
    // and "ListBox" (the edit's own name is the caller's).
    TDropDownEdit(QWidget *AParent, const QString &ABaseName);

    [[nodiscard]] QStringList History() const;
    void SetHistory(const QStringList &AHistory);
    // How an entry equals the edit's text, for the entry selected when the list opens;
    // exact by default.
    void SetSameText(std::function<bool(const QString &, const QString &)> ASameText)
    {
        FSameText = std::move(ASameText);
    }
    // Opens the list as wide as the edit, the entry equal to the text selected, the
    // keyboard focus in the list.
    void ShowDropDown();
    void SetDark(bool ADark);

    // The text an entry shows for AText.
    [[nodiscard]] static QString DisplayText(const QString &AText);

    [[nodiscard]] QAction *DropDownButton() const { return FButton; }
    [[nodiscard]] QFrame *Popup() const { return FPopup; }
    [[nodiscard]] QListWidget *List() const { return FList; }

private:
    void ListClick();

    QAction *FButton = nullptr;
    QFrame *FPopup = nullptr;
    QListWidget *FList = nullptr;
    std::function<bool(const QString &, const QString &)> FSameText;
};
