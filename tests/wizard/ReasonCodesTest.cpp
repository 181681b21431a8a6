/*
 * Tests the reason-code dialog, where each check box stands for one bit of a 32-bit mask and only
 * bits 0..21 and 31 have a box. SetCode and GetCode turn a mask into checked boxes and back.
 * EditCode runs the dialog modally and gives a value only when OK is pressed. The box area scrolls
 * by the raw wheel delta. The modal cases queue their clicks on a zero-delay timer, so the clicks
 * run inside the dialog's own event loop.
 */
#include "wizard/fmuReasonCodes.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace wizard;

namespace {

constexpr quint32 AllReasons = 0x803FFFFFu; // bits 0..21 and 31

// Counts every check box among the form's children, so a stray checked box would also show.
int CheckedCount(const TfmReasonCodes& form)
{
    int count = 0;
    for (const QCheckBox* box : form.findChildren<QCheckBox*>())
        count += box->isChecked() ? 1 : 0;
    return count;
}

TEST(ReasonCodesTest, BoxesCarryTheirBitsAndCaptions)
{
    TfmReasonCodes form;
    EXPECT_EQ(TfmReasonCodes::Instance(), &form);
    EXPECT_EQ(form.windowTitle(), "Коды причин изменения сведений о ККТ");
    EXPECT_EQ(form.findChild<QCheckBox*>("chk0")->text(), "1. Замена фискального накопителя");
    EXPECT_EQ(form.findChild<QCheckBox*>("chk21")->text(), "22. Изменение версии ФФД");
    // The box named chk22 carries bit 31, so box names follow box order, not bit numbers.
    QCheckBox* last = form.findChild<QCheckBox*>("chk22");
    EXPECT_EQ(last->text(), "32. Иные причины");
    EXPECT_EQ(form.FindCheckBox(31), last);
    for (int bit = 22; bit <= 30; ++bit)
        EXPECT_EQ(form.FindCheckBox(bit), nullptr) << bit;
}

TEST(ReasonCodesTest, CodeRoundTrip)
{
    struct Case {
        quint32 set;
        int checked;
        quint32 got;
    };
    // 0xFFFFFFFF checks the 23 boxes and reads back as AllReasons. 0x7FC00000 is bits 22..30
    // alone, which have no box, so nothing is checked and GetCode gives 0.
    const Case cases[] = {
        {0xFFFFFFFFu, 23, AllReasons},
        {0x7FC00000u, 0, 0},
        {0x80000001u, 2, 0x80000001u},
        {0, 0, 0},
    };
    TfmReasonCodes form;
    for (const Case& c : cases) {
        // Checking every box first makes each case prove that SetCode also clears the boxes whose
        // bits it does not set.
        form.SetCode(AllReasons);
        form.SetCode(c.set);
        EXPECT_EQ(CheckedCount(form), c.checked) << std::hex << c.set;
        EXPECT_EQ(form.GetCode(), c.got) << std::hex << c.set;
    }
    // The mask prints as an unsigned decimal, not as a negative number.
    EXPECT_EQ(QString::number(AllReasons), "2151677951");
}

TEST(ReasonCodesTest, EditCodeTakesTheLowBitsInAndAnswersOnlyOnOK)
{
    TfmReasonCodes form;
    QTimer::singleShot(0, &form, [&form] {
        EXPECT_EQ(CheckedCount(form), 1);
        EXPECT_TRUE(form.FindCheckBox(0)->isChecked());
        form.findChild<QCheckBox*>("chk22")->setChecked(true);
        form.findChild<QPushButton*>("btnOk")->click();
    });
    // 2^32 + 1 keeps only its low 32 bits, so only bit 0 arrives checked; adding the bit-31 box
    // and pressing OK gives 0x80000001.
    EXPECT_EQ(form.EditCode(4294967296LL + 1), std::optional<quint32>(0x80000001u));

    QTimer::singleShot(0, &form, [&form] { form.reject(); });
    // Rejecting gives no value at all, not the code passed in.
    EXPECT_EQ(form.EditCode(5), std::nullopt);
}

TEST(ReasonCodesTest, WheelMovesTheBoxByTheRawDelta)
{
    TfmReasonCodes form;
    form.show();
    QCoreApplication::processEvents();
    auto* area = form.findChild<QScrollArea*>("scrlbx");
    QScrollBar* bar = area->verticalScrollBar();
    // The maximum must exceed 240 so that two turns down are not clipped at the bar's end.
    ASSERT_GT(bar->maximum(), 240);
    const auto turn = [area](int delta) {
        const QPointF pos(10, 10);
        QWheelEvent wheel(pos, area->viewport()->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(area->viewport(), &wheel);
    };
    // Each -120 scrolls down by exactly 120, and +120 scrolls back by the same amount.
    turn(-120);
    EXPECT_EQ(bar->value(), 120);
    turn(-120);
    EXPECT_EQ(bar->value(), 240);
    turn(120);
    EXPECT_EQ(bar->value(), 120);
}

} // namespace
