/*
 * Drives the bench's main window the way a user does, for tests that look at every page and
 * dialog. RunTestInLanguage starts the running test binary again, filtered to the current test,
 * with the language in an environment variable that LanguageOfThisRun reads back in the child; the
 * parent judges only the child's exit code and output. ForEachPage and ShowPageOf both select a
 * group row in the "ListBox" list and then a tab, pumping events so the page is built before it is
 * checked; PlaceOf maps a page class to that row and tab through the page table. ForEachDialog
 * shows each dialog directly, through a zero-delay timer for modal ones, or through the emulator's
 * dialog handler.
 */
#include "tests/bench/PageWalk.h"

#include "bench/PageTable.h"
#include "bench/fmuMain.h"
#include "bench/frame/fmuExpayments.h"
#include "bench/frame/fmuTabbedPage.h"
#include "bench/pages/device/fmuDump.h"
#include "bench/pages/device/fmuExpayments2.h"
#include "bench/pages/fiscal/fmuReasonCodes.h"
#include "bench/pages/fiscal/fmuSelectFNDocumentRange.h"
#include "common/forms/fmuAbout.h"
#include "driver/DriverView.h"
#include "driver/members/Connection.h"
#include "driver/members/Settings.h"
#include "emulator/commands/EmulatorTestInterface.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QListWidget>
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>

namespace benchtest {

namespace {

// Name of the environment variable that carries the language from the parent run to the child run.
constexpr char CheckedLanguage[] = "PAGE_CHECK_LANGUAGE";

// Driver view with the connection and settings members, which ForEachDialog uses to open the
// virtual KKT's dialogs.
auto& Driver() { return driver::DriverWith<driver::TConnectionMembers, driver::TSettingsMembers>(); }

void CheckShown(QWidget* dialog, const QString& where, const std::function<void(QWidget*, const QString&)>& check)
{
    // The caller owns the dialog and closes it by destroying it; processing events after show lets
    // the dialog lay itself out before check looks at it.
    dialog->show();
    QCoreApplication::processEvents();
    check(dialog, where);
}

// Checks the modal dialog that open runs once its event loop has started, then closes it.
void CheckModal(const QString& where, const std::function<void()>& open,
    const std::function<void(QWidget*, const QString&)>& check)
{
    // Captured by reference; it stays false if no modal QDialog is active when the timer fires,
    // which fails the expectation below with the dialog's name.
    bool seen = false;
    // The zero-delay timer is queued before open, so it fires from inside the modal dialog's own
    // event loop; run before open it would find no modal widget.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = true;
        check(dialog, where);
        // Rejecting ends the modal loop so that open returns; otherwise the run would wait in the
        // dialog.
        dialog->reject();
    });
    open();
    EXPECT_TRUE(seen) << where.toStdString() << " was not shown";
}

} // namespace

// Empty when the variable is unset, as it is in the parent run.
QString LanguageOfThisRun() { return qEnvironmentVariable(CheckedLanguage); }

void RunTestInLanguage(const QString& lang)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Builds "Suite.Name" for --gtest_filter, so the child runs only the current test.
    const QString name
        = QStringLiteral("%1.%2").arg(QString::fromLatin1(test->test_suite_name()), QString::fromLatin1(test->name()));
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child inherits the whole environment of this process, plus the language variable.
    env.insert(CheckedLanguage, lang);
    run.setProcessEnvironment(env);
    // Merging stdout and stderr puts everything the child printed into the failure message.
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + name});
    // Waits at most 300000 ms, five minutes; on a timeout the assertion returns from this function
    // and reports the output collected so far.
    ASSERT_TRUE(run.waitForFinished(300000)) << lang.toStdString() << "\n" << run.readAll().toStdString();
    const QByteArray output = run.readAll();
    // A zero exit code alone is not enough: a filter that matched no test also exits with 0, but
    // gtest then does not print the one-passed-test line.
    EXPECT_TRUE(run.exitCode() == 0 && output.contains("[  PASSED  ] 1 test"))
        << "in language " << lang.toStdString() << ":\n"
        << output.toStdString();
}

void ForEachPage(bench::TfmMain& window, const std::function<void(bench::TPage* page, const QString& where)>& check)
{
    auto* list = window.findChild<QListWidget*>(QStringLiteral("ListBox"));
    for (int group = 0; group < list->count(); ++group) {
        // Selecting a row makes the window show that group's tabbed page; events are processed so
        // that window.Page() returns the new group.
        list->setCurrentRow(group);
        QCoreApplication::processEvents();
        bench::TfmTabbedPage* tabbed = window.Page();
        bench::TPageControl* tabs = tabbed->PageControl();
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            QCoreApplication::processEvents();
            // The list item's text, trimmed of surrounding whitespace, is joined to the tab's text
            // with " / ".
            const QString where = list->item(group)->text().trimmed() + QStringLiteral(" / ") + tabs->tabText(tab);
            check(tabbed->ActivePage(), where);
        }
    }
}

void ForEachDialog(bench::TfmMain& window, const std::function<void(QWidget* dialog, const QString& where)>& check)
{
    {
        // Each non-modal form lives only for its block, with the window as parent, so it is
        // destroyed, and thus closed, before the next dialog opens.
        bench::TfmExPayments sums(&window);
        CheckShown(&sums, QStringLiteral("extra payment sums"), check);
    }
    {
        bench::TfmExPayments2 sums(&window);
        CheckShown(&sums, QStringLiteral("extra payment sums 5 to 16"), check);
    }
    CheckModal(QStringLiteral("memory dump"), [&window] {
        // 40 bytes of one repeated value, only so the dump dialog has data to show.
        bench::ShowDumpDlg(&window, QByteArray(40, '\x5A'), {0, QStringLiteral("Dump")});
    }, check);
    {
        bench::TfmReasonCodes reasons(&window);
        CheckShown(&reasons, QStringLiteral("reason codes"), check);
    }
    CheckModal(QStringLiteral("document range"), [&window] {
        // A sample range of stored documents to open the range dialog with.
        int first = 1;
        int last = 120;
        bench::QuerySelectFNDocumentRange(&window, first, last);
    }, check);
    CheckModal(QStringLiteral("about box"), [&window] { ShowAboutBox(&window); }, check);
    auto& emulator = emulator::TEmulatorTestInterface::Instance();
    // The previous handler is saved and restored at the end; where is captured by reference and
    // set before each driver call, so the handler reports the right name.
    const auto handler = emulator.DialogHandler();
    QString where;
    emulator.SetDialogHandler([&](QDialog& dialog) {
        CheckShown(&dialog, where, check);
        return false;
    });
    where = QStringLiteral("virtual KKT properties");
    Driver().ShowProperties();
    where = QStringLiteral("virtual KKT tables");
    // The tables dialog is opened between Connect and Disconnect, and ShowTablesDlg must return 0.
    Driver().Connect();
    EXPECT_EQ(Driver().ShowTablesDlg(), 0) << where.toStdString();
    Driver().Disconnect();
    emulator.SetDialogHandler(handler);
}

TPagePlace PlaceOf(const QMetaObject& pageClass)
{
    // Linear search that compares metaobject pointers, so only the exact class matches, not a
    // subclass; with no match the default place {-1, -1} is returned.
    const QVector<bench::TPageGroupDef> groups = bench::PageGroups();
    for (int group = 0; group < groups.size(); ++group)
        for (int tab = 0; tab < groups[group].Pages.size(); ++tab)
            if (groups[group].Pages[tab].Class == &pageClass)
                return {group, tab};
    return {};
}

bench::TPage* ShowPageOf(bench::TfmMain& window, const QMetaObject& pageClass)
{
    const TPagePlace place = PlaceOf(pageClass);
    if (place.Group < 0) {
        ADD_FAILURE() << "no page " << pageClass.className();
        return nullptr;
    }
    window.findChild<QListWidget*>(QStringLiteral("ListBox"))->setCurrentRow(place.Group);
    // Clicks the tab button rather than setting the index, taking the path a user's own choice
    // takes.
    window.Page()->PageControl()->TabButton(place.Tab)->click();
    QCoreApplication::processEvents();
    bench::TPage* page = window.Page()->ActivePage();
    // Compares metaobjects, so a page of another class in that slot fails the check and is still
    // returned.
    EXPECT_EQ(page ? page->metaObject() : nullptr, &pageClass) << pageClass.className();
    return page;
}

} // namespace benchtest
