#pragma once

#include <QFont>
#include <QPlainTextEdit>

// The memo font "ＭＳ ゴシック", with fixed-pitch fallbacks where it is not installed (an
// installed Gothic font, then the system's monospace font), so columns of text line up.
QFont MemoGothicFont();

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
