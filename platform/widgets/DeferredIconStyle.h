#pragma once
// The application's style, with the icons of toolbar and menu bar extension buttons made only
// when first shown: a menu bar makes its button, hidden until the bar overflows, as it is made,
// and the style's icon for it loads every image format plugin on the way.
#include <QProxyStyle>

namespace platform {

class TDeferredIconStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override;
};

} // namespace platform
