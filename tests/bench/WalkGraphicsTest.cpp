// The graphics printing pages and the device parameter pages as an engineer walks them in the
// main window, in Russian and in English.
#include "bench/fmuMain.h"
#include "common/LangUtils.h"
#include "tests/bench/BenchFixture.h"
#include "tests/bench/PageWalk.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>

using namespace bench;
using namespace benchtest;

namespace {

// The class names of the pages that the list-item walk checks. Every other page in the main window
// is skipped.
const QStringList WalkedPages{"TfmPrintImage", "TfmPrintImage2", "TfmPrintBarcode", "TfmPrintBarcodePrinter",
    "TfmPrintLine", "Tfm2DBarcode", "TfmPDF417", "TfmFont", "TfmWares", "TfmLoader", "TfmPrintCheckAttributeParams",
    "TfmMinimizeEF"};

// Strips the namespace from the class name so it can be compared with plain names.
QString ClassName(const QWidget* page)
{
    return QString::fromLatin1(page->metaObject()->className()).section(QStringLiteral("::"), -1);
}

// Builds the main window in this run's language and visits every page. On the walked pages, it
// lists each item of a visible combo whose text is wider than the room the combo gives its list
// text.
void CheckEveryChoiceShowsWhole()
{
    SetLanguage(LanguageOfThisRun());
    TfmMain window;
    window.show();
    QCoreApplication::processEvents();
    QStringList cut;
    ForEachPage(window, [&](TPage* page, const QString& where) {
        if (!WalkedPages.contains(ClassName(page)))
            return;
        for (const QComboBox* combo : page->findChildren<QComboBox*>()) {
            if (!combo->isVisible())
                continue;
            for (int i = 0; i < combo->count(); ++i) {
                if (combo->fontMetrics().horizontalAdvance(combo->itemText(i)) > ListTextRoom(combo))
                    cut << where + QStringLiteral(": ") + WidgetPath(page, combo) + QStringLiteral(": ")
                            + combo->itemText(i);
            }
        }
    });
    EXPECT_TRUE(cut.isEmpty()) << "chosen, these items show cut off:\n" << cut.join(QLatin1Char('\n')).toStdString();
}

// A bitmap's path as an engineer's machine has it.
void CheckATypedPathShowsWhole()
{
    SetLanguage(LanguageOfThisRun());
    TfmMain window;
    window.show();
    QCoreApplication::processEvents();
    // The path has Cyrillic folders and a space, and it is typed into the file field of
    // TfmPrintImage2.
    const QString path = QStringLiteral("/home/кассир/Изображения/логотип магазина.bmp");
    ForEachPage(window, [&](TPage* page, const QString& where) {
        if (ClassName(page) != QStringLiteral("TfmPrintImage2"))
            return;
        auto* field = page->findChild<QLineEdit*>(QStringLiteral("edtFileName"));
        field->setText(path);
        // An edit's size hint is room for 17 letters x plus its frame.
        const int frame = field->sizeHint().width() - 17 * field->fontMetrics().horizontalAdvance(QLatin1Char('x'));
        // The room is the field's width minus its frame. For example, with a 120 px hint and a 6
        // px x, the frame is 120 - 102 = 18 px.
        const int room = field->width() - frame;
        EXPECT_GE(room, field->fontMetrics().horizontalAdvance(path)) << where.toStdString();
    });
}

// The captions of the bit pages wrap inside the page: none runs past its right edge.
void CheckEveryBitCaptionFits()
{
    SetLanguage(LanguageOfThisRun());
    TfmMain window;
    window.show();
    QCoreApplication::processEvents();
    QStringList cut;
    int captions = 0;
    ForEachPage(window, [&](TPage* page, const QString& where) {
        const QString name = ClassName(page);
        if (name != QStringLiteral("TfmPrintCheckAttributeParams") && name != QStringLiteral("TfmMinimizeEF"))
            return;
        auto* boxes = page->findChild<QScrollArea*>(QStringLiteral("sbBoxes"));
        // The room that captions must stay inside is the sbBoxes viewport, mapped into page
        // coordinates.
        const QRect room(boxes->viewport()->mapTo(page, QPoint(0, 0)), boxes->viewport()->size());
        for (const QLabel* label : page->findChildren<QLabel*>()) {
            // Only labels whose buddy is a check box count as bit captions.
            if (!qobject_cast<const QCheckBox*>(label->buddy()))
                continue;
            ++captions;
            const QRect shown(label->mapTo(page, QPoint(0, 0)), label->size());
            // A caption counts as cut if it runs past the viewport's right edge or needs more
            // height at its width than it has.
            if (shown.right() > room.right() || label->heightForWidth(label->width()) > label->height())
                cut << where + QStringLiteral(": ") + label->text();
        }
    });
    // At least one caption must be found, so the check cannot pass on an empty walk.
    EXPECT_GT(captions, 0);
    EXPECT_TRUE(cut.isEmpty()) << "these captions run past the page:\n" << cut.join(QLatin1Char('\n')).toStdString();
}

} // namespace

class WalkGraphics : public BenchTest {};

TEST_F(WalkGraphics, EveryBitCaptionWrapsInsideThePage)
{
    // When the run has a language set, the check runs once in that language. Otherwise the test
    // reruns itself in Russian and then in English.
    if (!LanguageOfThisRun().isEmpty()) {
        CheckEveryBitCaptionFits();
        return;
    }
    for (const QString& lang : {LangRU, LangEN})
        RunTestInLanguage(lang);
}

TEST_F(WalkGraphics, EveryItemOfAListShowsWholeOnceChosen)
{
    // The same per-language dispatch applies to the list-item check.
    if (!LanguageOfThisRun().isEmpty()) {
        CheckEveryChoiceShowsWhole();
        return;
    }
    for (const QString& lang : {LangRU, LangEN})
        RunTestInLanguage(lang);
}

TEST_F(WalkGraphics, APathTypedIntoTheFileFieldShowsWhole)
{
    // The same per-language dispatch applies to the typed-path check.
    if (!LanguageOfThisRun().isEmpty()) {
        CheckATypedPathShowsWhole();
        return;
    }
    for (const QString& lang : {LangRU, LangEN})
        RunTestInLanguage(lang);
}
