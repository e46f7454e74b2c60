#include "uTextFontSize.h"

#include <QFont>
#include <QWidget>

float GetTextFontSize(const QWidget *AControl, float ADefault)
{
    if (AControl == nullptr)
        return ADefault;
    const qreal Size = AControl->font().pointSizeF();
    return Size > 0 ? static_cast<float>(Size) : ADefault;
}

void SetTextFontSize(QWidget *AControl, float ASize)
{
    if (AControl == nullptr || ASize <= 0)
        return;
    QFont Font = AControl->font();
    Font.setPointSizeF(static_cast<double>(ASize));
    AControl->setFont(Font);
}
