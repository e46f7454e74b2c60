#pragma once

#include <QPlainTextEdit>

// A memo that remembers the font size it had when it was made, so that font-size steps can
// be taken relative to that designed size.
class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TMemo(QWidget *AOwner = nullptr);

    // Font size := designed size + AFontSize (ChangeFontSize(0) restores the designed size).
    void ChangeFontSize(int AFontSize);
    // Font size := AFontSize points; a size of 0 or less is ignored (Qt cannot show it).
    void SetFontSize(float AFontSize);
    float DefaultFontSize() const { return FDefaultFontSize; }

private:
    float FDefaultFontSize = 12;
};
