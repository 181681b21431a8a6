#include "platform/widgets/DeferredIconStyle.h"

#include <QIcon>
#include <QImage>
#include <QStyleFactory>
#include <gtest/gtest.h>

namespace {

// The extension buttons' icons, made late, show the base style's pictures; other icons are the
// base style's own.
TEST(DeferredIconStyle, IconsShowTheBaseStylesPictures)
{
    const QString name = QStyleFactory::keys().value(0);
    ASSERT_FALSE(name.isEmpty());
    std::unique_ptr<QStyle> base(QStyleFactory::create(name));
    platform::TDeferredIconStyle style(QStyleFactory::create(name));
    for (const QStyle::StandardPixmap icon : {QStyle::SP_ToolBarHorizontalExtensionButton,
             QStyle::SP_ToolBarVerticalExtensionButton, QStyle::SP_DialogOkButton}) {
        const QImage expected = base->standardIcon(icon).pixmap(16).toImage();
        ASSERT_FALSE(expected.isNull()) << icon;
        const QIcon shown = style.standardIcon(icon, nullptr, nullptr);
        EXPECT_FALSE(shown.isNull()) << icon;
        EXPECT_EQ(shown.pixmap(16).toImage(), expected) << icon;
    }
}

} // namespace
