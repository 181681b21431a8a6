/*
 * Defers work until a widget's first Show event, using a one-shot event filter object parented to
 * that widget. If the widget is already visible, the work runs at once.
 */
#include "common/forms/WhenShown.h"

#include <QComboBox>
#include <QEvent>
#include <QWidget>

namespace {

class TShowWatch : public QObject {
public:
    // Parented to the widget, so if the widget is destroyed before it is shown, the watch and its
    // pending work go with it.
    TShowWatch(QWidget* widget, std::function<void()> work) : QObject(widget), FWork(std::move(work))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched == parent()) {
            watched->removeEventFilter(this);
            // The filter is removed and the work moved out first, so the watch acts once even if
            // work shows the widget again.
            const std::function<void()> work = std::move(FWork);
            deleteLater();
            work();
        }
        // Never consumes the event, so the widget still handles its own Show.
        return false;
    }

private:
    std::function<void()> FWork;
};

} // namespace

void WhenShown(QWidget* widget, std::function<void()> work)
{
    if (widget->isVisible()) {
        work();
        return;
    }
    new TShowWatch(widget, std::move(work));
}

void SetNarrowComboPolicy(QComboBox* combo)
{
    WhenShown(combo, [combo] { combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon); });
}
