#include "uMemo.h"

#include "uTextFontSize.h"

namespace {
// The size used when the font has no point size (a pixel-sized font).
constexpr float FallbackFontSize = 12;
}  // namespace

TMemo::TMemo(QWidget *AOwner)
    : QPlainTextEdit(AOwner),
      FDefaultFontSize(GetTextFontSize(this, FallbackFontSize))
{
}

void TMemo::ChangeFontSize(int AFontSize)
{
    SetFontSize(FDefaultFontSize + float(AFontSize));
}

void TMemo::SetFontSize(float AFontSize)
{
    SetTextFontSize(this, AFontSize);
}
