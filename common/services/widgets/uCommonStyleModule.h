#pragma once

#include "uStyleTable.h"

#include <QObject>
#include <QPalette>
#include <QString>

#include <array>
#include <memory>

class QWidget;

// One embedded theme, ready to put on a window.
struct TStyleBook {
    QString Name;
    QString StyleSheet;
    QPalette Palette;
};

// The style data module: the eight themes, loaded once and kept for the whole run, and the
// one application-wide broadcast that every style follower receives. main() creates it after
// the tools module and before the main window:
//     TCommonStyleModule StyleModule;
// A program or test that creates none gets one on first use, owned by the application object.
class TCommonStyleModule : public QObject {
    Q_OBJECT
public:
    explicit TCommonStyleModule(QObject *AOwner = nullptr);
    ~TCommonStyleModule() override;

    static TCommonStyleModule *Instance();
    // The theme of a style index; null for 0 (the platform's look) and outside 0 to 8.
    [[nodiscard]] const TStyleBook *GetStyleBook(int AStyleIndex) const;

signals:
    // AForm has just been given style AStyleIndex through ApplyStyleIndex.
    void StyleBookChanged(QWidget *AForm, int AStyleIndex);

private:
    std::array<std::unique_ptr<TStyleBook>, StyleCount> FStyleBooks;
};

// The application's style module (made on first use when main() made none).
TCommonStyleModule *CommonStyleModule();

// Gives AForm (and its child windows: menus, message boxes, dialogs) the theme of
// AStyleIndex, the platform's look for 0; broadcasts the change when the form's style changed.
// An index outside 0 to 8 changes nothing and returns false.
bool ApplyStyleIndex(QWidget *AForm, int AStyleIndex);
// Looks AStyleName up exactly (case-sensitive); a name not in the table, the empty one
// included, counts as 0.
bool ApplyStyleByName(QWidget *AForm, const QString &AStyleName);
// The style index AForm wears; 0 when none was applied.
[[nodiscard]] int FormStyleIndex(const QWidget *AForm);
// Puts the theme on AForm without broadcasting: what a follower does on a broadcast.
bool WearStyleIndex(QWidget *AForm, int AStyleIndex);
