// Each program's icon: every size the desktop asks for, and a picture of its own.
#include "desktop/DesktopProgram.h"

#include <QImage>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

const QString Programs[] = {BenchProgram, WizardProgram, ServerProgram, DeviceProgram};

} // namespace

TEST(ProgramIcon, EachProgramHasEverySizeAndAPictureOfItsOwn)
{
    const QList<QSize> sizes = {{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};
    QList<QImage> pictures;
    for (const QString& program : Programs) {
        SCOPED_TRACE(program.toStdString());
        const QIcon icon = ProgramIcon(program);
        ASSERT_FALSE(icon.isNull());
        QList<QSize> available = icon.availableSizes();
        std::sort(available.begin(), available.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
        EXPECT_EQ(available, sizes);
        const QImage picture = icon.pixmap(32).toImage();
        // Drawn, not blank: the corners are clear and the middle is not.
        EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(picture.pixel(16, 16)), 255);
        for (const QImage& other : pictures)
            EXPECT_NE(picture, other);
        pictures << picture;
    }
    EXPECT_TRUE(ProgramIcon(QStringLiteral("other")).isNull());
}
