/*
 * Tests the RNM page: how its inputs filter keys, how it generates the number locally, and how it
 * reads the serial number from the device. The fixture counts ctStart notifications from the page
 * notifier in starts, which shows whether a button started a device operation. TearDown clears the
 * handler before the fixture is torn down.
 */
#include "bench/pages/fiscal/fmuRNM.h"
#include "tests/bench/PageFixture.h"
#include "driver/DriverView.h"
#include "driver/members/Status.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
auto& Driver() { return driver::DriverWith<driver::TStatusMembers>(); }
} // namespace

using namespace bench;

class RNMPage : public PageFixture<TfmRNM> {
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        // The bool comparison adds 1 for each start notification.
        PageNotifier().OnChange = [this](TPageNotifier*, TChangeType type) { starts += type == TChangeType::ctStart; };
    }
    void TearDown() override
    {
        // The handler captures this, so it is removed before the fixture goes away.
        PageNotifier().OnChange = nullptr;
        PageFixture::TearDown();
    }

    int starts = 0;
};

// Typing "1a2.", then a Cyrillic key, then "3 " and 30 nines keeps only digits and the point,
// giving "12.3" followed by nines cut to the field's length. For edtNumber that is "12.3" plus six
// nines. Backspace then removes one character.
TEST_F(RNMPage, InputsTakeDigitsAndThePointUpToTheirLength)
{
    const struct {
        const char* edit;
        int length;
    } cases[] = {{"edtNumber", 10}, {"edtINN", 12}, {"edtSerial", 20}};
    for (const auto& c : cases) {
        QLineEdit* edit = Find(c.edit);
        EXPECT_TRUE(edit->text().isEmpty()) << c.edit;
        QTest::keyClicks(edit, QStringLiteral("1a2."));
        QKeyEvent cyrillic(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("Б"));
        QCoreApplication::sendEvent(edit, &cyrillic);
        QTest::keyClicks(edit, QStringLiteral("3 ") + QString(30, '9'));
        EXPECT_EQ(edit->text(), (QStringLiteral("12.3") + QString(30, '9')).left(c.length)) << c.edit;
        QTest::keyClick(edit, Qt::Key_Backspace);
        EXPECT_EQ(edit->text().size(), c.length - 1) << c.edit;
    }
    EXPECT_TRUE(Find("edtRNM")->isReadOnly());
}

// Generating the number makes no device call and sends no start notification.
TEST_F(RNMPage, GenerateWritesTheNumberWithoutAskingTheDevice)
{
    QTest::keyClicks(Find("edtNumber"), "1");
    QTest::keyClicks(Find("edtINN"), "123456789012");
    QTest::keyClicks(Find("edtSerial"), "1");
    Emulator().ClearCallLog();
    Press("btnOpenDrawer");
    EXPECT_EQ(Find("edtRNM")->text(), QStringLiteral("0000000001045587"));
    EXPECT_TRUE(Emulator().CallLog().isEmpty());
    EXPECT_EQ(starts, 0);
}

// When ReadSerialNumber is scripted to return 2, the field keeps "42" and no dialog is shown. The
// next press fills in the device's serial. Each press sends one start notification.
TEST_F(RNMPage, TheSerialNumberComesFromTheDeviceOnlyWhenItAnswers)
{
    QTest::keyClicks(Find("edtSerial"), "42");
    Emulator().ScriptResults("ReadSerialNumber", QVector<int>{2});
    Press("btnGetSerial");
    EXPECT_EQ(Find("edtSerial")->text(), QStringLiteral("42"));
    EXPECT_TRUE(dialogs.Log().empty());

    Press("btnGetSerial");
    EXPECT_EQ(Find("edtSerial")->text(), static_cast<QString>(Driver().SerialNumber));
    EXPECT_FALSE(Find("edtSerial")->text().isEmpty());
    EXPECT_EQ(starts, 2);
}
