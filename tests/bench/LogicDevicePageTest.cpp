#include "bench/pages/device/fmuLogicDevice.h"
#include "tests/bench/BenchFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

using namespace bench;

class LogicDevicePage : public BenchTest {
protected:
  void SetUp() override
  {
    BenchTest::SetUp();
    page = CreatePage<TfmLogicDevice>();
    page->Initialize();
  }
  void TearDown() override
  {
    delete page;
    BenchTest::TearDown();
  }

  void Press(const char* button) { page->findChild<QPushButton*>(button)->click(); }
  QLineEdit* Edit(const char* name) const { return page->findChild<QLineEdit*>(name); }
  QSpinBox* Spin(const char* name) const { return page->findChild<QSpinBox*>(name); }
  QComboBox* Combo(const char* name) const { return page->findChild<QComboBox*>(name); }
  void Fill(const QString& name, int com, int baud, int timeout, const QString& computer)
  {
    Edit("edtLDName")->setText(name);
    Combo("cbComNumber")->setCurrentIndex(com - 1);
    Combo("cbBaudRate")->setCurrentIndex(baud);
    Spin("seTimeout")->setValue(timeout);
    Edit("edtComputerName")->setText(computer);
  }

  TfmLogicDevice* page = nullptr;
};

TEST_F(LogicDevicePage, ProfilesAreAddedListedActivatedAndDeleted)
{
  EXPECT_EQ(Combo("cbComNumber")->count(), 256);
  EXPECT_EQ(Combo("cbComNumber")->itemText(255), QStringLiteral("COM256"));

  Fill("Касса 1", 3, 6, 100, "");
  Press("btnAddLD");
  EXPECT_EQ(Spin("seLDNumber")->value(), 1);
  Fill("Касса 2", 5, 4, 200, "server");
  Press("btnAddLD");
  EXPECT_EQ(Spin("seLDNumber")->value(), 2);
  EXPECT_EQ(Edit("edtLDCount")->text(), QStringLiteral("2"));

  Fill("", 1, 0, 0, "");
  Spin("seLDIndex")->setValue(0);
  Press("btnEnumLD");
  EXPECT_EQ(Edit("edtLDName")->text(), QStringLiteral("Касса 1"));
  EXPECT_EQ(Combo("cbComNumber")->currentText(), QStringLiteral("COM3"));
  EXPECT_EQ(Combo("cbBaudRate")->currentText(), QStringLiteral("115200"));
  EXPECT_EQ(Spin("seTimeout")->value(), 100);

  Spin("seLDNumber")->setValue(2);
  Press("btnSetActiveLD");
  EXPECT_EQ(static_cast<int>(driver::Driver().ComNumber), 5);
  EXPECT_EQ(QString(driver::Driver().ComputerName), QStringLiteral("server"));
  Fill("", 1, 0, 0, "");
  Press("btnGetActiveLD");
  EXPECT_EQ(Edit("edtLDName")->text(), QStringLiteral("Касса 2"));
  EXPECT_EQ(Edit("edtComputerName")->text(), QStringLiteral("server"));

  Edit("edtLDName")->setText("Склад");
  Press("btnSetParamLD");
  Spin("seLDNumber")->setValue(2);
  Edit("edtLDName")->clear();
  Press("btnGetParamLD");
  EXPECT_EQ(Edit("edtLDName")->text(), QStringLiteral("Склад"));

  Spin("seLDNumber")->setValue(1);
  Press("btnDeleteLD");
  Press("btnGetCountLD");
  EXPECT_EQ(Edit("edtLDCount")->text(), QStringLiteral("1"));
}

TEST_F(LogicDevicePage, AFailedDeleteStillRefreshesTheFields)
{
  Fill("Касса", 2, 1, 5, "");
  Press("btnAddLD");
  Edit("edtLDName")->setText("typed");
  Combo("cbComNumber")->setCurrentIndex(9);
  Spin("seLDNumber")->setValue(7);  // no such device
  Press("btnDeleteLD");
  EXPECT_NE(static_cast<int>(driver::Driver().ResultCode), 0);
  EXPECT_EQ(Edit("edtLDName")->text(), QStringLiteral("Касса"));
  EXPECT_EQ(Combo("cbComNumber")->currentIndex(), 1);
  EXPECT_EQ(Spin("seLDNumber")->value(), 7);
}

TEST_F(LogicDevicePage, APortNumberOfZeroSelectsNoPort)
{
  driver::Driver().LDComNumber = 0;
  Emulator().ScriptResults("GetParamLD", QVector<int>{-1});
  Press("btnGetParamLD");
  EXPECT_EQ(Combo("cbComNumber")->currentIndex(), -1);
}

TEST_F(LogicDevicePage, NoSelectedPortIsRefusedBeforeAnyCall)
{
  for (const char* button : {"btnAddLD", "btnSetParamLD"}) {
    Fill("Касса", 2, 1, 5, "");
    Combo("cbComNumber")->setCurrentIndex(-1);
    const int calls = Emulator().CalledMethods().size();
    Press(button);
    EXPECT_EQ(Emulator().CalledMethods().size(), calls) << button;
  }
  EXPECT_EQ(dialogs.MessageTexts(), QStringList(2, QStringLiteral("Не выбран COM порт")));
  EXPECT_EQ(driver::Driver().GetCountLD(), 0);
  EXPECT_EQ(static_cast<int>(driver::Driver().LDCount), 0);
}

TEST_F(LogicDevicePage, TheComputerDialogReplacesTheName)
{
  Edit("edtComputerName")->setText("old");
  dialogs.AnswerText(QStringLiteral("kassa-pc"));
  Press("btnComputerName");
  EXPECT_EQ(dialogs.Last().Text, QStringLiteral("Укажите имя компьютера"));
  EXPECT_EQ(dialogs.Last().Initial, QString());
  EXPECT_EQ(Edit("edtComputerName")->text(), QStringLiteral("kassa-pc"));
  dialogs.AnswerText(std::nullopt);
  Press("btnComputerName");
  EXPECT_EQ(Edit("edtComputerName")->text(), QStringLiteral("kassa-pc"));
}
