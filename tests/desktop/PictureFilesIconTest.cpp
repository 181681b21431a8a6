// An icon of picture files by size: every size given, each drawn from its own file, a size between
// them from the next larger one, and a file read only when its size is first drawn.
#include "desktop/PictureFilesIcon.h"

#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A square picture of one colour, written as <side>.png in the folder.
void WritePicture(const QTemporaryDir& folder, int side, QColor colour)
{
    QImage picture(side, side, QImage::Format_ARGB32);
    picture.fill(colour);
    ASSERT_TRUE(picture.save(folder.filePath(QStringLiteral("%1.png").arg(side))));
}

QRgb MiddleOf(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage();
    return image.pixel(image.width() / 2, image.height() / 2);
}

} // namespace

TEST(PictureFilesIcon, EachSizeComesFromItsFileAndOthersFromTheNextLargerOne)
{
    QTemporaryDir folder;
    WritePicture(folder, 16, Qt::red);
    WritePicture(folder, 32, Qt::green);
    WritePicture(folder, 128, Qt::blue);
    const QIcon icon = PictureFilesIcon(folder.path(), {16, 32, 128});
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32), QSize(128, 128)}));

    const struct {
        int Asked;
        int Side;
        QRgb Colour;
    } cases[] = {
        {16, 16, qRgb(255, 0, 0)},
        {32, 32, qRgb(0, 255, 0)},
        {24, 24, qRgb(0, 255, 0)},
        {8, 8, qRgb(255, 0, 0)},
        {128, 128, qRgb(0, 0, 255)},
        {256, 128, qRgb(0, 0, 255)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Asked);
        const QPixmap pixmap = icon.pixmap(QSize(c.Asked, c.Asked), 1.0);
        EXPECT_EQ(pixmap.size(), QSize(c.Side, c.Side));
        EXPECT_EQ(icon.actualSize(QSize(c.Asked, c.Asked)), QSize(c.Side, c.Side));
        EXPECT_EQ(MiddleOf(pixmap), c.Colour);
    }
    EXPECT_NE(MiddleOf(icon.pixmap(QSize(16, 16), 1.0, QIcon::Disabled)), qRgb(255, 0, 0)) << "drawn as disabled";
}

// Made at every program's start, the icon reads nothing then: a file changed after it was made
// is drawn as it is when asked for.
TEST(PictureFilesIcon, AFileIsReadWhenItsSizeIsFirstDrawn)
{
    QTemporaryDir folder;
    WritePicture(folder, 16, Qt::red);
    WritePicture(folder, 32, Qt::red);
    const QIcon icon = PictureFilesIcon(folder.path(), {16, 32});
    WritePicture(folder, 32, Qt::green);
    EXPECT_EQ(MiddleOf(icon.pixmap(QSize(32, 32), 1.0)), qRgb(0, 255, 0));
    WritePicture(folder, 32, Qt::blue);
    EXPECT_EQ(MiddleOf(icon.pixmap(QSize(32, 32), 1.0)), qRgb(0, 255, 0)) << "read once";
}

TEST(PictureFilesIcon, NoFolderOrNoSizesGiveANullIcon)
{
    QTemporaryDir folder;
    WritePicture(folder, 16, Qt::red);
    EXPECT_TRUE(PictureFilesIcon(folder.filePath(QStringLiteral("absent")), {16}).isNull());
    EXPECT_TRUE(PictureFilesIcon(folder.path(), {}).isNull());
}
