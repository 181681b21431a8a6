#include "platform/widgets/FixedFont.h"

#include <QFontDatabase>
#include <QFontInfo>

namespace platform {

QFont FixedPitchFont(const QString& family)
{
    if (!QFontDatabase::hasFamily(family)) {
        // The system's fixed font may be a generic alias ("monospace"): take the family it resolves to.
        const QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        QFont font(QFontInfo(system).family(), system.pointSize());
        font.setFixedPitch(true);
        return font;
    }
    QFont font(family);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    return font;
}

} // namespace platform
