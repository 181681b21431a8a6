#pragma once
// Checks that look at every page of the test bench as the user sees it: each in a run of its own
// of the test binary for the language it checks, since the language is read once a run.
#include "bench/frame/untPages.h"
#include "tests/fixtures/WidgetFit.h"

#include <QString>
#include <functional>

namespace bench {
class TfmMain;
}

namespace benchtest {

// Runs the current test again in a child process, in lang; a failure of the child fails the
// current test with the child's output.
void RunTestInLanguage(const QString& lang);
// The language of the child run, empty in the parent run.
QString LanguageOfThisRun();

// Selects every group and every tab of the window in turn, so that each page builds its lazy
// parts and is laid out at the window's size, and calls check with the page shown and where it
// is ("03. ФН чеки / Агент").
void ForEachPage(bench::TfmMain& window, const std::function<void(bench::TPage* page, const QString& where)>& check);

// Shows every dialog of the bench at its default size, as the frame and the pages open it: the
// extra payment sums, the memory dump, the reason codes, the range of stored documents, the about box, and the
// virtual KKT's properties and tables; calls check with each while it is shown and its name.
void ForEachDialog(bench::TfmMain& window, const std::function<void(QWidget* dialog, const QString& where)>& check);

// Where a page sits in the window: its group's row in the list and its tab there, as the page
// table has it; Group is -1 for a class the table lacks.
struct TPagePlace {
    int Group = -1;
    int Tab = -1;
};
TPagePlace PlaceOf(const QMetaObject& pageClass);
template <class TPageClass> TPagePlace PlaceOf() { return PlaceOf(TPageClass::staticMetaObject); }

// Shows the page of that class as the user does: its group in the list, then its tab.
bench::TPage* ShowPageOf(bench::TfmMain& window, const QMetaObject& pageClass);
template <class TPageClass> TPageClass* ShowPageOf(bench::TfmMain& window)
{
    return static_cast<TPageClass*>(ShowPageOf(window, TPageClass::staticMetaObject));
}

} // namespace benchtest
