// The pages of the group "Прочее" used in the main window as an engineer does: every button
// pressed in turn, the read-outs read back, and the print server page over a real server with
// the virtual device program behind a pseudo-terminal.
#include "bench/fmuMain.h"
#include "bench/fmuTabbedPage.h"
#include "common/LangUtils.h"
#include "tests/bench/BenchFixture.h"
#include "tests/bench/PageWalk.h"
#include "tests/bench/WaitUntil.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTcpServer>
#include <QTemporaryDir>

using namespace bench;
using namespace benchtest;

namespace {

// Buttons a walk leaves alone: they would leave the device unusable for the rest of it.
const QStringList Unpressed = {"btnSetDFU", "btnFormatSD", "btnDeleteDriver"};

class TWindow {
public:
  TWindow()
  {
    window.show();
    QCoreApplication::processEvents();
    auto* list = window.findChild<QListWidget*>(QStringLiteral("ListBox"));
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->text().endsWith(GetRes("Прочее")))
        list->setCurrentRow(i);
    QCoreApplication::processEvents();
  }
  QWidget* Show(const char* pageClass)
  {
    TPageControl* tabs = window.Page()->PageControl();
    for (int tab = 0; tab < tabs->count(); ++tab) {
      tabs->setCurrentIndex(tab);
      QCoreApplication::processEvents();
      if (QString::fromLatin1(window.Page()->ActivePage()->metaObject()->className()) == QLatin1String(pageClass))
        return window.Page()->ActivePage();
    }
    ADD_FAILURE() << pageClass;
    return nullptr;
  }
  QString Press(QWidget* page, const char* button)
  {
    Result()->clear();
    page->findChild<QAbstractButton*>(QString::fromLatin1(button))->click();
    QCoreApplication::processEvents();
    return Result()->text();
  }
  QLineEdit* Result() const { return window.findChild<QWidget*>("pnlInfo")->findChild<QLineEdit*>("edtResult"); }

  TfmMain window;
};

// The read-only fields a page fills, each whose text does not fit its width.
QStringList CutReadOuts(QWidget* page)
{
  QStringList cut;
  for (auto* edit : page->findChildren<QLineEdit*>()) {
    if (!edit->isReadOnly() || !edit->isVisible() || edit->text().isEmpty())
      continue;
    QStyleOptionFrame option;
    option.initFrom(edit);
    const QRect inside = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    if (edit->fontMetrics().horizontalAdvance(edit->text()) + 4 > inside.width())
      cut << WidgetPath(page, edit) + QStringLiteral(": ") + edit->text();
  }
  return cut;
}

void PressEveryButtonAndReadTheFields()
{
  SetLanguage(LanguageOfThisRun());
  TWindow w;
  for (const char* pageClass : {"bench::TfmExtendedService", "bench::TfmLogicDevice", "bench::TfmFindDevice",
                                "bench::TfmPresenter", "bench::TfmIBMPrinter", "bench::TfmCommand", "bench::TfmBrondel"}) {
    QWidget* page = w.Show(pageClass);
    for (QAbstractButton* button : page->findChildren<QAbstractButton*>())
      if (button->isVisible() && button->isEnabled() && !Unpressed.contains(button->objectName()))
        button->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(CutReadOuts(page), QStringList()) << pageClass;
  }
}

} // namespace

class WalkOther : public BenchTest {};

TEST_F(WalkOther, EveryReadOutFitsItsFieldInEitherLanguage)
{
  if (!LanguageOfThisRun().isEmpty()) {
    PressEveryButtonAndReadTheFields();
    return;
  }
  for (const QString& lang : {LangRU, LangEN})
    RunTestInLanguage(lang);
}
