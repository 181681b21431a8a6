#include "common/forms/DesignScale.h"

#include <QFontMetricsF>
#include <QWidget>

namespace {
constexpr double DesignLetterWidth = 6.0;
}

double DesignScale(const QFont& font)
{
    // The average over the Latin letters, as Windows measures its dialog units.
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const double letterWidth = QFontMetricsF(font).horizontalAdvance(letters) / letters.size();
    return qMax(1.0, letterWidth / DesignLetterWidth);
}

int ScaleToFont(const QWidget* widget, int designPixels)
{
    return qRound(designPixels * DesignScale(widget->font()));
}

QSize ScaleToFont(const QWidget* widget, const QSize& designSize)
{
    return QSize(ScaleToFont(widget, designSize.width()), ScaleToFont(widget, designSize.height()));
}
