#include "bench/pages/device/fmuNonClearableSumm.h"
#include "tests/bench/BenchFixture.h"

#include <QPlainTextEdit>
#include <QPushButton>

using namespace bench;
using driver::Driver;

TEST(NonClearableSummLines, SixteenTypesWithTheirTotalOrFourCorrections)
{
  std::array<qint64, 16> summs{};
  for (int i = 0; i < 16; ++i)
    summs[i] = (i + 1) * 10000 + 50; // 1.005 … 16.005 roubles
  QStringList lines = NonClearableSummExLines(2, summs);
  ASSERT_EQ(lines.size(), 1 + 16 + 2);
  EXPECT_EQ(lines.at(0), QStringLiteral("Необн. суммы возврата прихода:"));
  EXPECT_EQ(lines.at(1), QStringLiteral("Summ1 : 1.01"));
  EXPECT_EQ(lines.at(16), QStringLiteral("Summ16: 16.01"));
  EXPECT_EQ(lines.at(17), QString(25, '-'));
  EXPECT_EQ(lines.at(18), QStringLiteral("Total : 136.08"));

  lines = NonClearableSummExLines(5, summs);
  EXPECT_EQ(lines, (QStringList{"Необн. суммы коррекции:", "Коррекция прихода         : 1.01",
                                "Коррекция возврата прихода: 2.01", "Коррекция расхода         : 3.01",
                                "Коррекция возврата расхода: 4.01"}));
  EXPECT_EQ(NonClearableSummExLines(9, summs).first(), QStringLiteral("Необн. суммы :"));
}

class NonClearableSummPage : public BenchTest {};

TEST_F(NonClearableSummPage, BasicSumsFollowTheReceipts)
{
  Driver().CheckType = 0;
  ASSERT_EQ(Driver().OpenCheck(), 0);
  Driver().Price = 123400;
  Driver().Quantity = 2;
  ASSERT_EQ(Driver().Sale(), 0);
  Driver().Summ1 = 246800;
  ASSERT_EQ(Driver().CloseCheck(), 0);

  auto* page = CreatePage<TfmNonClearableSumm>();
  page->findChild<QPushButton*>("btnFNGetNonClearableSumm")->click();
  const QStringList lines = page->findChild<QPlainTextEdit*>("Memo")->toPlainText().split('\n');
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines.at(0), QStringLiteral("Приход: 24.68"));
  EXPECT_EQ(lines.at(1), QStringLiteral("Возврат прихода: 0.00"));

  Emulator().ScriptResults("FNGetNonClearableSumm", QVector<int>{2});
  page->findChild<QPushButton*>("btnFNGetNonClearableSumm")->click();
  EXPECT_TRUE(page->findChild<QPlainTextEdit*>("Memo")->toPlainText().isEmpty());
  delete page;
}
