#include "bench/pages/fiscal/fmuRNM.h"
#include "tests/bench/BenchFixture.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace bench;

class RNMPage : public BenchTest {
protected:
  void SetUp() override
  {
    BenchTest::SetUp();
    page = CreatePage<TfmRNM>();
    PageNotifier().OnChange = [this](TPageNotifier*, TChangeType type) { starts += type == TChangeType::ctStart; };
  }
  void TearDown() override
  {
    PageNotifier().OnChange = nullptr;
    delete page;
    BenchTest::TearDown();
  }
  QLineEdit* Edit(const char* name) const { return page->findChild<QLineEdit*>(name); }
  void Press(const char* name) { page->findChild<QPushButton*>(name)->click(); }

  TfmRNM* page = nullptr;
  int starts = 0;
};

TEST_F(RNMPage, InputsTakeDigitsAndThePointUpToTheirLength)
{
  const struct { const char* edit; int length; } cases[] = {{"edtNumber", 10}, {"edtINN", 12}, {"edtSerial", 20}};
  for (const auto& c : cases) {
    QLineEdit* edit = Edit(c.edit);
    EXPECT_TRUE(edit->text().isEmpty()) << c.edit;
    QTest::keyClicks(edit, QStringLiteral("1a2."));
    QKeyEvent cyrillic(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("Б"));
    QCoreApplication::sendEvent(edit, &cyrillic);
    QTest::keyClicks(edit, QStringLiteral("3 ") + QString(30, '9'));
    EXPECT_EQ(edit->text(), (QStringLiteral("12.3") + QString(30, '9')).left(c.length)) << c.edit;
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text().size(), c.length - 1) << c.edit;
  }
  EXPECT_TRUE(Edit("edtRNM")->isReadOnly());
}

TEST_F(RNMPage, GenerateWritesTheNumberWithoutAskingTheDevice)
{
  QTest::keyClicks(Edit("edtNumber"), "1");
  QTest::keyClicks(Edit("edtINN"), "123456789012");
  QTest::keyClicks(Edit("edtSerial"), "1");
  Emulator().ClearCallLog();
  Press("btnOpenDrawer");
  EXPECT_EQ(Edit("edtRNM")->text(), QStringLiteral("0000000001045587"));
  EXPECT_TRUE(Emulator().CallLog().isEmpty());
  EXPECT_EQ(starts, 0);
}

TEST_F(RNMPage, TheSerialNumberComesFromTheDeviceOnlyWhenItAnswers)
{
  QTest::keyClicks(Edit("edtSerial"), "42");
  Emulator().ScriptResults("ReadSerialNumber", QVector<int>{2});
  Press("btnGetSerial");
  EXPECT_EQ(Edit("edtSerial")->text(), QStringLiteral("42"));
  EXPECT_TRUE(dialogs.Log().empty());

  Press("btnGetSerial");
  EXPECT_EQ(Edit("edtSerial")->text(), static_cast<QString>(driver::Driver().SerialNumber));
  EXPECT_FALSE(Edit("edtSerial")->text().isEmpty());
  EXPECT_EQ(starts, 2);
}
