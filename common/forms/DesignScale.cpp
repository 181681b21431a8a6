#include "common/forms/DesignScale.h"

#include <QFontMetricsF>
#include <QHash>
#include <QWidget>

namespace {
constexpr double DesignLetterWidth = 6.0;
}

double DesignScale(const QFont& font)
{
    // The average over the Latin letters, as Windows measures its dialog units. Measured once a
    // font: a window asks for many sizes while it is built.
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    static QHash<QString, double> scales;
    const QString key = font.key();
    auto found = scales.constFind(key);
    if (found != scales.constEnd())
        return *found;
    const double letterWidth = QFontMetricsF(font).horizontalAdvance(letters) / letters.size();
    return *scales.insert(key, qMax(1.0, letterWidth / DesignLetterWidth));
}

int ScaleToFont(const QWidget* widget, int designPixels) { return qRound(designPixels * DesignScale(widget->font())); }

QSize ScaleToFont(const QWidget* widget, const QSize& designSize)
{
    return QSize(ScaleToFont(widget, designSize.width()), ScaleToFont(widget, designSize.height()));
}
