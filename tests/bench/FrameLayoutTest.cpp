/*
 * Opens the main window in this run's language at its default size and walks every page and
 * dialog. It checks that no text is cut off and that the frame around the pages gets the room its
 * contents ask for: the group list, the tab buttons, the bottom buttons and the info labels. When
 * the run has no language set, the test reruns itself in Russian and then in English.
 */
#include "bench/fmuMain.h"
#include "bench/frame/fmuTabbedPage.h"
#include "common/LangUtils.h"
#include "common/forms/DesignScale.h"
#include "tests/bench/BenchFixture.h"
#include "tests/bench/PageWalk.h"
#include "tests/fixtures/WidgetFit.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionViewItem>

using namespace bench;
using namespace benchtest;

namespace {

// A page wider than its share of the window squeezes the group list.
void CheckFrameFits(TfmMain& window, const QString& where)
{
    // need is the widest group caption, measured with the style's item margins the way the list
    // view measures it.
    auto* list = window.findChild<QListWidget*>("ListBox");
    // As the view measures an item's text with the style's margins.
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.features = QStyleOptionViewItem::HasDisplay;
    option.font = list->font();
    option.fontMetrics = list->fontMetrics();
    int need = 0;
    for (int row = 0; row < list->count(); ++row) {
        option.text = list->item(row)->text();
        need = qMax(need, list->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), list).width());
    }
    // Finds the widest page's minimum width and name, so a failure can name the page to shrink.
    TPageControl* tabs = window.Page()->PageControl();
    // The tab stack is as wide as its widest page made so far: name the page to mend.
    QString widest;
    int widestWidth = 0;
    for (int tab = 0; tab < tabs->count(); ++tab) {
        const QWidget* sheet = tabs->widget(tab);
        if (sheet && sheet->minimumSizeHint().width() > widestWidth) {
            widestWidth = sheet->minimumSizeHint().width();
            widest = tabs->tabText(tab);
        }
    }
    // A page wider than its share of the window squeezes the list's viewport below need.
    EXPECT_LE(need, list->viewport()->width())
        << where.toStdString() << ": the group list is squeezed to " << list->viewport()->width()
        << " px, its captions need " << need << " px: the group's widest page, \"" << widest.toStdString() << "\", is "
        << widestWidth << " px wide at least; let its layout shrink (inputs that scroll, fewer columns)";
    // Each tab button must be visible, no narrower than its size hint, and wholly inside the tab
    // control.
    for (int tab = 0; tab < tabs->count(); ++tab) {
        QAbstractButton* button = tabs->TabButton(tab);
        EXPECT_TRUE(button->isVisible()) << where.toStdString() << ": tab " << button->text().toStdString();
        EXPECT_GE(button->width(), button->sizeHint().width())
            << where.toStdString() << ": tab " << button->text().toStdString();
        EXPECT_TRUE(tabs->rect().contains(QRect(button->mapTo(tabs, QPoint(0, 0)), button->size())))
            << where.toStdString() << ": tab " << button->text().toStdString();
    }
    for (const char* name : {"btnProperties", "btnClose"}) {
        auto* button = window.findChild<QPushButton*>(name);
        EXPECT_GE(button->width(), button->sizeHint().width())
            << where.toStdString() << ": " << button->text().toStdString();
    }
    for (QLabel* label : window.findChild<QWidget*>("pnlInfo")->findChildren<QLabel*>())
        EXPECT_GE(label->width(), label->sizeHint().width())
            << where.toStdString() << ": " << label->text().toStdString();
}

void CheckNothingIsCutOff()
{
    // The language is set before the window is built, and the first group's caption shows which
    // one took effect.
    const QString lang = LanguageOfThisRun();
    SetLanguage(lang);
    TfmMain window;
    ASSERT_EQ(window.findChild<QListWidget*>("ListBox")->item(0)->text(),
        lang == LangEN ? QStringLiteral("  01. Status") : QStringLiteral("  01. Состояние"));
    window.show();
    QCoreApplication::processEvents();
    // The window opens at 745 × 510 design pixels scaled to its font, capped at the screen's
    // available size.
    EXPECT_EQ(
        window.size(), ScaleToFont(&window, QSize(745, 510)).boundedTo(window.screen()->availableGeometry().size()));

    // Groups already checked are skipped, since the frame is the same for each tab of a group.
    QList<TfmTabbedPage*> checkedGroups;
    ForEachPage(window, [&](TPage* page, const QString& where) {
        // The frame is the same for every tab of a group.
        if (!checkedGroups.contains(window.Page())) {
            checkedGroups << window.Page();
            CheckFrameFits(window, where);
        }
        ExpectTextsFit(page, where);
    });
    ForEachDialog(window, [](QWidget* dialog, const QString& where) { ExpectTextsFit(dialog, where); });
}

} // namespace

class FrameLayout : public BenchTest {};

TEST_F(FrameLayout, NothingIsCutOffAtTheDefaultSizeInEitherLanguage)
{
    // A run with a language set checks that language only; otherwise the test is rerun once for
    // each language.
    if (!LanguageOfThisRun().isEmpty()) {
        CheckNothingIsCutOff();
        return;
    }
    for (const QString& lang : {LangRU, LangEN})
        RunTestInLanguage(lang);
}
