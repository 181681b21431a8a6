#include "bench/fmuMain.h"
#include "bench/fmuTabbedPage.h"
#include "common/LangUtils.h"
#include "common/forms/DesignScale.h"
#include "tests/bench/BenchFixture.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

using namespace bench;

namespace {

// The language is read once a run: each language is checked in a run of its own of this binary,
// limited to this test, which finds the language in this variable.
constexpr char CheckedLanguage[] = "FRAME_LAYOUT_LANGUAGE";

void CheckNothingIsCutOff()
{
  const QString lang = qEnvironmentVariable(CheckedLanguage);
  SetLanguage(lang);
  TfmMain window;
  ASSERT_EQ(window.findChild<QListWidget*>("ListBox")->item(0)->text(),
            lang == LangEN ? QStringLiteral("  01. Status") : QStringLiteral("  01. Состояние"));
  window.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(window.size(), ScaleToFont(&window, QSize(745, 510)).boundedTo(window.screen()->availableGeometry().size()));

  auto* list = window.findChild<QListWidget*>("ListBox");
  const int textMargin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
  for (int row = 0; row < list->count(); ++row) {
    const QString text = list->item(row)->text();
    EXPECT_LE(list->fontMetrics().horizontalAdvance(text) + 2 * textMargin, list->viewport()->width())
      << text.toStdString();
  }
  for (const char* name : {"btnProperties", "btnClose"}) {
    auto* button = window.findChild<QPushButton*>(name);
    EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
  }
  for (QLabel* label : window.findChild<QWidget*>("pnlInfo")->findChildren<QLabel*>())
    EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();

  for (int group = 0; group < list->count(); ++group) {
    list->setCurrentRow(group);
    QCoreApplication::processEvents();
    TPageControl* tabs = window.Page()->PageControl();
    for (int tab = 0; tab < tabs->count(); ++tab) {
      QAbstractButton* button = tabs->TabButton(tab);
      EXPECT_TRUE(button->isVisible()) << button->text().toStdString();
      EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
      EXPECT_TRUE(tabs->rect().contains(QRect(button->mapTo(tabs, QPoint(0, 0)), button->size())))
        << button->text().toStdString();
    }
  }
}

} // namespace

class FrameLayout : public BenchTest {};

TEST_F(FrameLayout, NothingIsCutOffAtTheDefaultSizeInEitherLanguage)
{
  if (qEnvironmentVariableIsSet(CheckedLanguage)) {
    CheckNothingIsCutOff();
    return;
  }
  for (const QString& lang : {LangRU, LangEN}) {
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(CheckedLanguage, lang);
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=FrameLayout.NothingIsCutOffAtTheDefaultSizeInEitherLanguage"});
    ASSERT_TRUE(run.waitForFinished(60000)) << run.readAll().toStdString();
    const QByteArray output = run.readAll();
    EXPECT_EQ(run.exitCode(), 0) << lang.toStdString() << "\n" << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << lang.toStdString();
  }
}
