#pragma once
// The windows' design sizes in pixels were made for the Windows dialog font, whose letters are
// 6 pixels wide on average. Scaled by the letters of the font in use, what fit there fits here;
// a font no wider keeps the design sizes.
#include <QSize>

class QFont;
class QWidget;

double DesignScale(const QFont& font);
// A design size scaled by the widget's font.
int ScaleToFont(const QWidget* widget, int designPixels);
QSize ScaleToFont(const QWidget* widget, const QSize& designSize);
