#include "platform/widgets/FixedFont.h"

namespace platform {

QFont FixedPitchFont(const QString& family)
{
    // Nothing is looked up here, at a window's start: where the family is not installed, the font
    // system shows its fixed-pitch stand-in once the text is laid out.
    QFont font(family);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    return font;
}

} // namespace platform
