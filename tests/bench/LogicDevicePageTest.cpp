/*
 * Drives the logical-device page through its buttons against the emulated driver. Profiles are
 * added, read back by index, made active, edited and deleted, and the page refuses a missing port
 * before calling the driver. Fill types a whole profile into the page's fields. The tests then
 * check what the driver put back into those fields.
 */
#include "bench/pages/device/fmuLogicDevice.h"
#include "tests/bench/PageFixture.h"
#include "driver/DriverView.h"
#include "driver/members/Connection.h"
#include "driver/members/Result.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {
// The driver seen through its result and connection members, whose values the tests set and check.
auto& Driver() { return driver::DriverWith<driver::TResultMembers, driver::TConnectionMembers>(); }
} // namespace

using namespace bench;

class LogicDevicePage : public PageFixture<TfmLogicDevice> {
protected:
    void Fill(const QString& name, int com, int baud, int timeout, const QString& computer)
    {
        Find("edtLDName")->setText(name);
        // The port list starts at COM1, so port n is index n - 1; e.g. 3 selects COM3.
        Find<QComboBox>("cbComNumber")->setCurrentIndex(com - 1);
        // Baud rates are given by list index; index 6 shows as 115200.
        Find<QComboBox>("cbBaudRate")->setCurrentIndex(baud);
        Find<QSpinBox>("seTimeout")->setValue(timeout);
        Find("edtComputerName")->setText(computer);
    }
};

TEST_F(LogicDevicePage, ProfilesAreAddedListedActivatedAndDeleted)
{
    // 256 ports, the last one COM256.
    EXPECT_EQ(Find<QComboBox>("cbComNumber")->count(), 256);
    EXPECT_EQ(Find<QComboBox>("cbComNumber")->itemText(255), QStringLiteral("COM256"));

    Fill("Касса 1", 3, 6, 100, "");
    Press("btnAddLD");
    // Each add puts the new profile's number into seLDNumber: 1, then 2.
    EXPECT_EQ(Find<QSpinBox>("seLDNumber")->value(), 1);
    Fill("Касса 2", 5, 4, 200, "server");
    Press("btnAddLD");
    EXPECT_EQ(Find<QSpinBox>("seLDNumber")->value(), 2);
    EXPECT_EQ(Find("edtLDCount")->text(), QStringLiteral("2"));

    // The fields are blanked first, so what follows can only come from the driver's enumeration of
    // index 0.
    Fill("", 1, 0, 0, "");
    Find<QSpinBox>("seLDIndex")->setValue(0);
    Press("btnEnumLD");
    EXPECT_EQ(Find("edtLDName")->text(), QStringLiteral("Касса 1"));
    EXPECT_EQ(Find<QComboBox>("cbComNumber")->currentText(), QStringLiteral("COM3"));
    EXPECT_EQ(Find<QComboBox>("cbBaudRate")->currentText(), QStringLiteral("115200"));
    EXPECT_EQ(Find<QSpinBox>("seTimeout")->value(), 100);

    Find<QSpinBox>("seLDNumber")->setValue(2);
    // Activating profile 2 copies its port and computer name into the driver's own connection
    // settings.
    Press("btnSetActiveLD");
    EXPECT_EQ(static_cast<int>(Driver().ComNumber), 5);
    EXPECT_EQ(QString(Driver().ComputerName), QStringLiteral("server"));
    Fill("", 1, 0, 0, "");
    Press("btnGetActiveLD");
    EXPECT_EQ(Find("edtLDName")->text(), QStringLiteral("Касса 2"));
    EXPECT_EQ(Find("edtComputerName")->text(), QStringLiteral("server"));

    Find("edtLDName")->setText("Склад");
    // seLDNumber still holds 2, so the new name goes to profile 2.
    Press("btnSetParamLD");
    Find<QSpinBox>("seLDNumber")->setValue(2);
    Find("edtLDName")->clear();
    Press("btnGetParamLD");
    EXPECT_EQ(Find("edtLDName")->text(), QStringLiteral("Склад"));

    Find<QSpinBox>("seLDNumber")->setValue(1);
    // Deleting profile 1 leaves one of the two.
    Press("btnDeleteLD");
    Press("btnGetCountLD");
    EXPECT_EQ(Find("edtLDCount")->text(), QStringLiteral("1"));
}

TEST_F(LogicDevicePage, AFailedDeleteStillRefreshesTheFields)
{
    Fill("Касса", 2, 1, 5, "");
    Press("btnAddLD");
    Find("edtLDName")->setText("typed");
    Find<QComboBox>("cbComNumber")->setCurrentIndex(9);
    Find<QSpinBox>("seLDNumber")->setValue(7); // no such device
    // The delete fails with a nonzero result. The page still reloads the name and port of the
    // profile added above over the typed ones, and keeps the number as entered.
    Press("btnDeleteLD");
    EXPECT_NE(static_cast<int>(Driver().ResultCode), 0);
    EXPECT_EQ(Find("edtLDName")->text(), QStringLiteral("Касса"));
    EXPECT_EQ(Find<QComboBox>("cbComNumber")->currentIndex(), 1);
    EXPECT_EQ(Find<QSpinBox>("seLDNumber")->value(), 7);
}

TEST_F(LogicDevicePage, APortNumberOfZeroSelectsNoPort)
{
    // Port 0 with a failing GetParamLD: the page still fills its fields, and 0 maps to index -1,
    // no selection.
    Driver().LDComNumber = 0;
    Emulator().ScriptResults("GetParamLD", QVector<int>{-1});
    Press("btnGetParamLD");
    EXPECT_EQ(Find<QComboBox>("cbComNumber")->currentIndex(), -1);
}

TEST_F(LogicDevicePage, NoSelectedPortIsRefusedBeforeAnyCall)
{
    for (const char* button : {"btnAddLD", "btnSetParamLD"}) {
        Fill("Касса", 2, 1, 5, "");
        // Index -1 leaves no port selected.
        Find<QComboBox>("cbComNumber")->setCurrentIndex(-1);
        const int calls = Emulator().CalledMethods().size();
        Press(button);
        // No driver method is called: the emulator's call list does not grow.
        EXPECT_EQ(Emulator().CalledMethods().size(), calls) << button;
    }
    // One message per button, and no profile was added by either.
    EXPECT_EQ(dialogs.MessageTexts(), QStringList(2, QStringLiteral("Не выбран COM порт")));
    EXPECT_EQ(Driver().GetCountLD(), 0);
    EXPECT_EQ(static_cast<int>(Driver().LDCount), 0);
}

TEST_F(LogicDevicePage, TheComputerDialogReplacesTheName)
{
    Find("edtComputerName")->setText("old");
    // The next input dialog answers kassa-pc; the nullopt below stands for a cancelled dialog.
    dialogs.AnswerText(QStringLiteral("kassa-pc"));
    Press("btnComputerName");
    EXPECT_EQ(dialogs.Last().Text, QStringLiteral("Укажите имя компьютера"));
    // The dialog opens empty, not with the field's old text.
    EXPECT_EQ(dialogs.Last().Initial, QString());
    EXPECT_EQ(Find("edtComputerName")->text(), QStringLiteral("kassa-pc"));
    dialogs.AnswerText(std::nullopt);
    Press("btnComputerName");
    // A cancel leaves the name as it was.
    EXPECT_EQ(Find("edtComputerName")->text(), QStringLiteral("kassa-pc"));
}
