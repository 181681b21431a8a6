/*
 * A lazy QIconEngine over a map from square side to PNG path. Every size request goes through
 * SideFor, which picks the smallest side at least as large as asked, else the largest. Picture
 * reads only that file, on first use, and caches it in FRead, so sizes never asked for are never
 * read. pixmap scales the picture to actualSize and lets the application style shade non-Normal
 * modes. paint asks pixmap for device pixels and centres the result in the target rectangle.
 */
#include "desktop/PictureFilesIcon.h"

#include <QApplication>
#include <QFileInfo>
#include <QIconEngine>
#include <QMap>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

namespace {

// Like Qt's own engine for added files, the picture nearest above the size asked for, made
// smaller to fit, or the largest one; the others drawn as the style draws disabled or selected
// icons.
class TPictureFilesEngine : public QIconEngine {
public:
    explicit TPictureFilesEngine(QMap<int, QString> files) : FFiles(std::move(files)) {}

    QIconEngine* clone() const override { return new TPictureFilesEngine(*this); }
    // An engine with any sides counts as non-null before a single file is read, even if none of
    // them exists.
    bool isNull() override { return FFiles.isEmpty(); }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (int side : FFiles.keys())
            sizes << QSize(side, side);
        return sizes;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = SideFor(size);
        // With sides 16, 32 and 256, asking 24x24 picks 32 and fits it to 24x24. Asking 300x200
        // picks 256, bounds the target to 256x200 and keeps it square at 200x200.
        return side > 0 ? QSize(side, side).scaled(size.boundedTo(QSize(side, side)), Qt::KeepAspectRatio) : QSize();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        const int side = SideFor(size);
        if (side <= 0)
            return QPixmap();
        QPixmap picture = Picture(side);
        const QSize fit = actualSize(size, mode, state);
        // The picture is scaled only when its size differs from the fit; a missing or unreadable
        // file stays a null pixmap and is returned as it is.
        if (!picture.isNull() && picture.size() != fit)
            picture = picture.scaled(fit, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // generatedIconPixmap needs a QApplication style, so without one the disabled or selected
        // picture is the same as the normal one.
        if (mode == QIcon::Normal || picture.isNull() || !qobject_cast<QApplication*>(QCoreApplication::instance()))
            return picture;
        QStyleOption option;
        option.palette = QApplication::palette();
        return QApplication::style()->generatedIconPixmap(mode, picture, &option);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        // Asks for device pixels: a 16x16 rectangle at ratio 2 asks for 32x32, which is drawn back
        // at 16x16 logical size.
        QPixmap picture = pixmap(rect.size() * ratio, mode, state);
        picture.setDevicePixelRatio(ratio);
        const QSize shown = picture.deviceIndependentSize().toSize();
        // Centred in rect, so a picture smaller than rect, which happens when even the largest
        // file is smaller, leaves an even margin.
        painter->drawPixmap(QRect(rect.center() - QPoint(shown.width() / 2, shown.height() / 2), shown), picture);
    }

private:
    // The side of the picture for a size: the smallest one that covers it, else the largest.
    int SideFor(const QSize& size) const
    {
        if (FFiles.isEmpty())
            return 0;
        // lowerBound gives the first key not below the wanted side: with sides 16, 32 and 48,
        // asking 20 gives 32, and asking 64 runs off the end and falls back to 48.
        const auto cover = FFiles.lowerBound(qMax(size.width(), size.height()));
        return cover != FFiles.end() ? cover.key() : FFiles.lastKey();
    }

    QPixmap Picture(int side)
    {
        // A failed read is cached too, as a null pixmap, so the same missing file is not tried
        // again.
        auto read = FRead.find(side);
        if (read == FRead.end())
            read = FRead.insert(side, QPixmap(FFiles.value(side)));
        return read.value();
    }

    QMap<int, QString> FFiles;
    QMap<int, QPixmap> FRead;
};

} // namespace

QIcon PictureFilesIcon(const QString& folder, const QList<int>& sides)
{
    if (sides.isEmpty() || !QFileInfo(folder).isDir())
        return QIcon();
    QMap<int, QString> files;
    // Side 16 gives "<folder>/16.png"; a side given twice leaves one entry in the map.
    for (int side : sides)
        files.insert(side, QStringLiteral("%1/%2.png").arg(folder).arg(side));
    return QIcon(new TPictureFilesEngine(std::move(files)));
}
