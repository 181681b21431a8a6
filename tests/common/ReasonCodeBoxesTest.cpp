/*
 * Tests the TReasonCodeBoxes layout on a QDialog, which settles only after show and processEvents.
 * The check boxes chk0 to chk22 sit one below the other inside the scroll box scrlbx, with their
 * captions wrapped to the dialog's width. A wheel turned over the viewport or the dialog itself
 * moves the scroll bar by the raw angle delta.
 */
#include "common/forms/ReasonCodeBoxes.h"
#include "platform/widgets/CompName.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

void Turn(QWidget* target, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPointF pos(5, 5);
    // A vertical wheel event at (5, 5); sendEvent delivers it at once, and a negative delta moves
    // the bar forward.
    QWheelEvent wheel(
        pos, target->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &wheel);
}

// The captions are laid out only once the dialog is shown; a shown dialog is centred and has them
// wrapped to its width, one box below the other.
TEST(ReasonCodeBoxesTest, ShownDialogIsCentredWithItsCaptionsWrappedToItsWidth)
{
    QDialog form;
    TReasonCodeBoxes boxes(&form);
    form.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(form.width(), 736);
    EXPECT_EQ(form.frameGeometry().topLeft(),
        platform::CenteredPosition(form.frameGeometry().size(), form.screen()->geometry()));
    QCheckBox* shortBox = form.findChild<QCheckBox*>("chk0");
    QCheckBox* longBox = form.findChild<QCheckBox*>("chk19");
    // The longest caption wraps to more than three times the height of a one-line box.
    EXPECT_GT(longBox->height(), 3 * shortBox->height());
    EXPECT_GT(shortBox->width(), boxes.scrlbx->viewport()->width() / 2);
    QCheckBox* previous = nullptr;
    for (int index = 0; index < 23; ++index) {
        QCheckBox* box = form.findChild<QCheckBox*>(QStringLiteral("chk%1").arg(index));
        ASSERT_NE(box, nullptr) << index;
        if (previous) {
            // No box may start above the bottom edge of the box before it.
            EXPECT_GE(box->y(), previous->geometry().bottom()) << index;
        }
        previous = box;
    }
}

TEST(ReasonCodeBoxesTest, WheelAnywhereOnTheDialogMovesTheBoxByTheRawDelta)
{
    QDialog form;
    TReasonCodeBoxes boxes(&form);
    form.show();
    QCoreApplication::processEvents();
    QScrollBar* bar = boxes.scrlbx->verticalScrollBar();
    // The range exceeds 360, so none of the turns below is cut off at the end.
    ASSERT_GT(bar->maximum(), 360);
    Turn(boxes.scrlbx->viewport(), -120);
    EXPECT_EQ(bar->value(), 120);
    Turn(&form, -240); // where a wheel over the bottom panel ends up
    EXPECT_EQ(bar->value(), 360);
    Turn(boxes.scrlbx->viewport(), 120, Qt::ShiftModifier);
    // A turn with Shift held does not move the vertical bar.
    EXPECT_EQ(bar->value(), 360);
}

} // namespace
