#include "bench/pages/device/fmuConnection.h"
#include "tests/bench/BenchFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

using namespace bench;

class ConnectionPage : public BenchTest {
protected:
  void SetUp() override
  {
    BenchTest::SetUp();
    page = CreatePage<TfmConnection>();
    page->Initialize();
  }
  void TearDown() override
  {
    delete page;
    BenchTest::TearDown();
  }
  template <class T>
  T* Child(const char* name) const { return page->findChild<T*>(QString::fromLatin1(name)); }
  void Press(const char* button) { Child<QPushButton>(button)->click(); }
  void SelectInterface(const QString& text)
  {
    auto* box = Child<QComboBox>("cbPortNumber");
    box->setCurrentIndex(box->findText(text));
  }

  TfmConnection* page = nullptr;
};

TEST_F(ConnectionPage, TCPPortCodeIsDecodedAndOnlyEditableForTheTCPInterface)
{
  EXPECT_EQ(Child<QComboBox>("cbCOMNumber")->count(), 256);
  EXPECT_EQ(Child<QComboBox>("cbCOMNumber")->itemText(255), QStringLiteral("COM256"));
  SelectInterface("USB");
  EXPECT_FALSE(Child<QSpinBox>("seTCPPortCode")->isEnabled());
  EXPECT_FALSE(Child<QLineEdit>("edtTCPPortReal")->isEnabled());
  const struct { int code; int port; } cases[] = {{0, 48}, {0x1F, 4159}};
  for (const auto& c : cases) {
    Child<QSpinBox>("seTCPPortCode")->setValue(c.code);
    Press("btnConnect");
    EXPECT_EQ(static_cast<int>(driver::Driver().TCPPort), c.port) << c.code;
  }
  SelectInterface("TCP socket");
  EXPECT_TRUE(Child<QSpinBox>("seTCPPortCode")->isEnabled());
}

TEST_F(ConnectionPage, ShowingThePageReadsTheDriversParameters)
{
  page->show();
  EXPECT_EQ(Child<QComboBox>("cbCOMNumber")->currentIndex(), 0);
  page->hide();
  driver::Driver().ComNumber = 5;
  driver::Driver().TCPPort = 4159;
  page->show();
  EXPECT_EQ(Child<QComboBox>("cbCOMNumber")->currentText(), QStringLiteral("COM5"));
  EXPECT_EQ(Child<QLineEdit>("edtTCPPortReal")->text(), QStringLiteral("4159"));
  EXPECT_EQ(Child<QSpinBox>("seTCPPortCode")->value(), 0x1F);
}

TEST_F(ConnectionPage, AFailedGetExchangeParamLeavesTheFields)
{
  Child<QSpinBox>("seTimeout")->setValue(77);
  Child<QComboBox>("cbBaudRate")->setCurrentIndex(2);
  Emulator().ScriptResults("GetExchangeParam", QVector<int>{1});
  Press("btnGetExchangeParam");
  EXPECT_EQ(Child<QSpinBox>("seTimeout")->value(), 77);
  EXPECT_EQ(Child<QComboBox>("cbBaudRate")->currentIndex(), 2);
}

TEST_F(ConnectionPage, RefreshingTheCheckBoxWritesNothingBack)
{
  int operations = 0;
  PageNotifier().OnChange = [&](TPageNotifier*, TChangeType type) { operations += type == TChangeType::ctStart; };
  Child<QComboBox>("cbBaudRate")->setCurrentIndex(Child<QComboBox>("cbBaudRate")->findText("115200"));
  Press("btnConnect");
  EXPECT_TRUE(Child<QCheckBox>("chkConnected")->isChecked());
  EXPECT_EQ(operations, 1);
  for (const emulator::TCallRecord& call : Emulator().CallLog())
    EXPECT_FALSE(call.Written.contains(QStringLiteral("Connected"))) << call.Method.toStdString();

  Child<QCheckBox>("chkConnected")->click();
  EXPECT_EQ(operations, 2);
  EXPECT_FALSE(static_cast<bool>(driver::Driver().Connected));
  EXPECT_FALSE(Child<QCheckBox>("chkConnected")->isChecked());
  PageNotifier().OnChange = nullptr;
}
