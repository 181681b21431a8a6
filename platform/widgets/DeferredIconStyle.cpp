/*
 * Swaps the style's icons for the two toolbar extension buttons for an icon whose engine asks the
 * base style for the real icon only when it is first painted, measured or asked for its sizes;
 * every other icon passes straight to QProxyStyle. The engine keeps the icon it made and answers
 * later calls from it, while a clone copies only the maker, so each copy makes its own.
 */
#include "platform/widgets/DeferredIconStyle.h"

#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <functional>
#include <optional>

namespace platform {

namespace {

// Stands for an icon that is made when it is first painted or measured.
class TDeferredIconEngine : public QIconEngine {
public:
    explicit TDeferredIconEngine(std::function<QIcon()> make) : FMake(std::move(make)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return Icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().availableSizes(mode, state);
    }
    // Answers non-null without making the icon, so a null check does not force it; the icon made
    // may still turn out null.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("deferred"); }
    QIconEngine* clone() const override { return new TDeferredIconEngine(FMake); }

private:
    // The maker runs once, on the first call that needs the icon; after that the kept icon is
    // used.
    const QIcon& Icon()
    {
        if (!FIcon)
            FIcon = FMake();
        return *FIcon;
    }

    std::function<QIcon()> FMake;
    std::optional<QIcon> FIcon;
};

} // namespace

QIcon TDeferredIconStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    if (icon != SP_ToolBarHorizontalExtensionButton && icon != SP_ToolBarVerticalExtensionButton)
        return QProxyStyle::standardIcon(icon, option, widget);
    // Made for no widget in particular: the widget and the option may be gone when it is shown.
    QPointer<QStyle> base(baseStyle());
    // The base style is held by QPointer, so if it has been deleted before the first paint the
    // maker gives a null icon.
    return QIcon(new TDeferredIconEngine([base, icon] { return base ? base->standardIcon(icon) : QIcon(); }));
}

} // namespace platform
