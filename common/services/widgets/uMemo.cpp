#include "uMemo.h"

#include "uTextFontSize.h"

#include <QFontDatabase>

namespace {
// The size used when the font has no point size (a pixel-sized font).
constexpr float FallbackFontSize = 12;
} // namespace

TMemo::TMemo(QWidget *AOwner) : QPlainTextEdit(AOwner), FDefaultFontSize(GetTextFontSize(this, FallbackFontSize))
{}

void TMemo::ChangeFontSize(int AFontSize)
{
    SetFontSize(FDefaultFontSize + float(AFontSize));
}

void TMemo::SetFontSize(float AFontSize)
{
    SetTextFontSize(this, AFontSize);
}

QFont MemoGothicFont()
{
    QFont font(QStringLiteral("ＭＳ ゴシック"));
    font.setFamilies({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS Gothic"), QStringLiteral("IPAGothic"),
                      QStringLiteral("IPAゴシック"), QStringLiteral("Noto Sans Mono CJK JP"),
                      QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    return font;
}
