#pragma once

class QWidget;

// Font size of a text control in points; ADefault when there is no control.
float GetTextFontSize(const QWidget *AControl, float ADefault);
// Sets the control's own font size (children that inherit the font follow).
void SetTextFontSize(QWidget *AControl, float ASize);
