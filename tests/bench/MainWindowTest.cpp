/*
 * Tests the bench's main window. They cover the page table's shape and how groups and tabs are
 * listed, pages made only when first shown, the result panel, the caption and the password field.
 * They also cover settings saved on close and read on start, the language menu, and what happens
 * while a page's long run is going. The MainWindow fixture opens a TfmMain, and Reopen closes it
 * so its settings are written before a new window reads them. The run helpers watch the emulator's
 * call log, so an action fires once the log grows past its size at the time, while the run is
 * still going.
 */
#include "bench/PageTable.h"
#include "bench/fmuMain.h"
#include "bench/frame/fmuTabbedPage.h"
#include "bench/pages/device/fmuConnection.h"
#include "bench/pages/device/fmuConnectionTest.h"
#include "bench/pages/device/fmuDeviceStatus.h"
#include "bench/pages/device/fmuPrintTest.h"
#include "bench/pages/device/fmuTestMultiReceipt.h"
#include "bench/pages/device/fmuTestReceipt.h"
#include "bench/pages/fiscal/fmuFNData.h"
#include "common/LangUtils.h"
#include "common/forms/DesignScale.h"
#include "common/forms/StopWhenAsked.h"
#include "desktop/DesktopProgram.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/PasteGuard.h"
#include "tests/bench/BenchFixture.h"
#include "tests/bench/PageWalk.h"
#include "tests/fixtures/ContextMenu.h"
#include "tests/fixtures/FileSizeLimit.h"
#include "driver/DriverView.h"
#include "driver/members/Connection.h"
#include "driver/members/Result.h"
#include "driver/members/Settings.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSet>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <functional>
#include <iterator>
#include <memory>

namespace {
// The driver with result, connection and settings members, which the tests set before acting and
// read afterwards.
auto& Driver()
{
    return driver::DriverWith<driver::TResultMembers, driver::TConnectionMembers, driver::TSettingsMembers>();
}
} // namespace

using namespace bench;
using namespace benchtest;

// The shape of the page table: a new page is one more here.
constexpr int SpecifiedGroupCount = 12;
// Counted as distinct page classes over all groups; the first test checks both numbers against
// PageGroups().
constexpr int SpecifiedPageCount = 69;

namespace {

// The name of a control's saved value on a page of a group after the first, the group numbered
// as the page table places it.
template <class TPageClass> QString SavedName(const char* onPage)
{
    // For example, with the page in group 2 and onPage "fmConnection.gbParams.seTimeout", the name
    // is "fmMain.pnlMain.pnlSite.fmTabbedPage_2.PageControl..fmConnection.gbParams.seTimeout".
    return QStringLiteral("fmMain.pnlMain.pnlSite.fmTabbedPage_%1.PageControl..%2")
        .arg(PlaceOf<TPageClass>().Group)
        .arg(QString::fromLatin1(onPage));
}

// The text the bench gives when its settings file cannot be written: in a box at a normal close,
// and on standard error at a stop request.
QString NotSavedText(const QString& file)
{
    return QStringLiteral("Настройки не сохранены: файл %1 не удаётся записать. Проверьте, что папка существует и "
                          "доступна для записи.")
        .arg(file);
}

} // namespace

class MainWindow : public BenchTest {
protected:
    void TearDown() override
    {
        window.reset();
        BenchTest::TearDown();
    }

    void Open()
    {
        window = std::make_unique<TfmMain>();
        window->show();
        // Lets the events queued by show be handled before the test looks at the window.
        QCoreApplication::processEvents();
    }
    void Reopen()
    {
        // The close comes first because closing is what writes the settings; the new window then
        // starts from them.
        window->close();
        window.reset();
        Open();
    }
    template <class T> T* Child(const char* name) const
    {
        T* child = window->findChild<T*>(QString::fromLatin1(name));
        // A missing child fails the test but is still returned, as null.
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QLineEdit* Edit(const char* name) const { return Child<QLineEdit>(name); }
    // A field of the result panel: pages may have fields of the same name.
    QLineEdit* InfoEdit(const char* name) const { return Child<QWidget>("pnlInfo")->findChild<QLineEdit*>(name); }
    QListWidget* List() const { return Child<QListWidget>("ListBox"); }
    QString PanelResult() const { return InfoEdit("edtResult")->text(); }

    // A page's long run, started and stopped by its buttons.
    struct TPageRun {
        const char* name;
        const QMetaObject* page;
        const char* start;
        const char* stop;
    };
    static constexpr TPageRun EndlessLoadRun{
        "endless load run", &TfmTestMultiReceipt::staticMetaObject, "btnStart", "btnStop"};
    static constexpr TPageRun LockedPrintLoop{"print loop under the port lock", &TfmPrintTest::staticMetaObject,
        "btnStartPrintWithLock", "btnStopPrintWithLock"};
    // Shows the run's page, the load run set to go on without end.
    TPage* ShowRun(const TPageRun& run)
    {
        TPage* page = ShowPageOf(*window, *run.page);
        EXPECT_NE(page, nullptr);
        // chbCloseDay is ticked along with the unlimited count whenever the page has
        // chbUnlimitedDayCount; pages without it are shown as they are.
        if (auto* unlimited = page ? page->findChild<QCheckBox*>("chbUnlimitedDayCount") : nullptr) {
            page->findChild<QCheckBox*>("chbCloseDay")->setChecked(true);
            unlimited->setChecked(true);
        }
        return page;
    }
    void WhenCalledMoreThan(qsizetype calls, const std::function<void()>& action)
    {
        BenchTest::WhenCalledMoreThan(window.get(), calls, action);
    }
    void OnceTheRunCalls(const std::function<void()>& action)
    {
        // The threshold is the log's size now, so the action fires at the first call the run makes
        // after this point.
        WhenCalledMoreThan(Emulator().CallLog().size(), action);
    }

    // Held so that Reopen and TearDown can close and destroy the window at a chosen point.
    std::unique_ptr<TfmMain> window;
};

// The table's shape, and the window shows the table: a group a row of the list, numbered, and its
// pages' captions on its tab strip.
TEST_F(MainWindow, FirstStartShowsEveryGroupAndTabAndTheFirstGroup)
{
    const QVector<TPageGroupDef> table = PageGroups();
    ASSERT_EQ(table.size(), SpecifiedGroupCount);
    QSet<QString> captions;
    QSet<QString> pageCaptions;
    QSet<const QMetaObject*> classes;
    for (const TPageGroupDef& group : table) {
        // Group captions, page captions and page classes must each be unique across the whole
        // table.
        EXPECT_FALSE(captions.contains(group.Caption)) << group.Caption.toStdString();
        captions.insert(group.Caption);
        for (const TPageDef& page : group.Pages) {
            EXPECT_FALSE(pageCaptions.contains(QString::fromUtf8(page.Caption))) << page.Caption;
            pageCaptions.insert(QString::fromUtf8(page.Caption));
            EXPECT_FALSE(classes.contains(page.Class)) << page.Class->className();
            classes.insert(page.Class);
        }
    }
    EXPECT_EQ(classes.size(), SpecifiedPageCount);
    // The groups other tests find by caption.
    for (const char* group : {"Состояние", "Параметры устройства", "Сервис", "БД чеков", "Прочее", "Olvaro"})
        EXPECT_TRUE(captions.contains(GetRes(group))) << group;

    const QString applicationName = QCoreApplication::applicationName();
    Open();
    ASSERT_EQ(List()->count(), SpecifiedGroupCount);
    ASSERT_EQ(window->Groups().size(), SpecifiedGroupCount);
    for (int i = 0; i < SpecifiedGroupCount; ++i) {
        EXPECT_EQ(
            List()->item(i)->text(), QStringLiteral("  %1. ").arg(i + 1, 2, 10, QLatin1Char('0')) + table[i].Caption);
        TPageControl* tabs = window->Groups().at(i)->PageControl();
        ASSERT_EQ(tabs->count(), table[i].Pages.size()) << i;
        QSet<QString> tabCaptions;
        int sheets = 0;
        for (int t = 0; t < tabs->count(); ++t) {
            // Each tab's text is its page caption passed through GetRes.
            EXPECT_EQ(tabs->tabText(t), GetRes(table[i].Pages[t].Caption)) << i << "/" << t;
            tabCaptions.insert(tabs->tabText(t));
            sheets += tabs->widget(t) ? 1 : 0;
        }
        EXPECT_EQ(tabCaptions.size(), tabs->count()) << "the tab captions of a group are unique: " << i;
        // Only one sheet per group exists, the current one; the rest are made on first show.
        EXPECT_EQ(sheets, 1) << "only the current tab has its sheet yet: " << i;
        EXPECT_NE(tabs->currentWidget(), nullptr);
    }
    // The groups, and of the pages only the one shown: the others are made when first shown.
    EXPECT_EQ(window->Pages().Count(), SpecifiedGroupCount + 1);

    EXPECT_EQ(window->Page(), window->Groups().first());
    EXPECT_EQ(window->Page()->PageControl()->currentIndex(), 0);
    EXPECT_EQ(List()->currentRow(), 0);
    // The size is 745 by 510 scaled by ScaleToFont for this window, then cut down to the screen's
    // available size if larger.
    EXPECT_EQ(window->size(),
        ScaleToFont(window.get(), QSize(745, 510)).boundedTo(window->screen()->availableGeometry().size()));
    QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Centred on the primary screen to within two pixels.
    EXPECT_LE((window->frameGeometry().center() - screen.center()).manhattanLength(), 2);
    // The boxes' title is the caption's; the application name, which names the windows to the
    // desktop, is left as it is.
    EXPECT_EQ(platform::ApplicationTitle(), QStringLiteral("LumeqTst кассовой техники"));
    EXPECT_EQ(QCoreApplication::applicationName(), applicationName);
    // The password field starts with the driver's password.
    EXPECT_EQ(Edit("edtPassword")->text(), QString::number(Driver().Password));
    // No box was shown at start.
    EXPECT_TRUE(dialogs.Log().empty());
}

TEST_F(MainWindow, TheLogoShowsItsNameInWhiteOnTheBlueBandWhenPainted)
{
    Open();
    auto* logo = window->findChild<QWidget*>(QStringLiteral("imgLogo"));
    ASSERT_NE(logo, nullptr);
    // The picture's width at the right end of the band, the band's height.
    EXPECT_EQ(logo->width(), 120);
    auto* band = window->findChild<QWidget*>(QStringLiteral("pnlTop"));
    EXPECT_EQ(logo->geometry().right(), band->rect().right());
    EXPECT_EQ(logo->height(), band->height());
    // grab() renders the widget, so the colours are the ones it paints.
    const QImage picture = logo->grab().toImage();
    int white = 0;
    int blue = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            // Exact colours are counted: more than 50 white pixels for the text, and more than
            // half the picture in the band's blue.
            white += pixel == qRgb(255, 255, 255) ? 1 : 0;
            blue += pixel == qRgb(0, 124, 176) ? 1 : 0;
        }
    EXPECT_GT(white, 50) << "the name is written";
    EXPECT_GT(blue, picture.width() * picture.height() / 2) << "on the band's blue";
}

TEST_F(MainWindow, TheWindowShowsTheBenchsOwnIcon)
{
    Open();
    // Compared at 32 pixels and by the list of sizes, so the window carries the same icon, not
    // just a look-alike at one size.
    const QImage own = ProgramIcon(BenchProgram).pixmap(32).toImage();
    ASSERT_FALSE(own.isNull());
    EXPECT_EQ(window->windowIcon().pixmap(32).toImage(), own);
    EXPECT_EQ(window->windowIcon().availableSizes(), ProgramIcon(BenchProgram).availableSizes());
}

TEST_F(MainWindow, ADriverThatCannotBeCreatedIsReportedAndTheWindowOpensAnyway)
{
    // The emulator refuses to create the driver, giving the reason that the message must quote.
    Emulator().FailCreation(QStringLiteral("нет класса"));
    Open();
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{"Ошибка создания объекта драйвера: нет класса"});
    EXPECT_EQ(List()->count(), SpecifiedGroupCount);
    EXPECT_EQ(window->Page(), window->Groups().first());
    EXPECT_TRUE(window->isVisible());
    // Driver creation in later tests succeeds again.
    Emulator().ClearCreationFailure();
}

// Pages are laid out when their tab is first shown; each must then show, filling its sheet.
TEST_F(MainWindow, EveryPageShowsWhenItsTabIsShown)
{
    Open();
    for (int group = 0; group < SpecifiedGroupCount; ++group) {
        // Selecting a row switches the window's current group.
        List()->setCurrentRow(group);
        ASSERT_EQ(window->Page(), window->Groups().at(group));
        TPageControl* tabs = window->Page()->PageControl();
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            // Events are handled so that the page made for this tab is laid out before its size is
            // compared.
            QCoreApplication::processEvents();
            TPage* page = window->Page()->ActivePage();
            EXPECT_TRUE(page->isVisible()) << group << "/" << tab;
            EXPECT_EQ(page->size(), tabs->currentWidget()->size()) << group << "/" << tab;
            // The caption the strip showed before the page existed is the page's own.
            EXPECT_EQ(tabs->tabText(tab), page->windowTitle()) << group << "/" << tab;
        }
    }
}

TEST_F(MainWindow, APageReadsTheDriverWhenItBecomesVisibleButNotOnARestore)
{
    Open();
    auto* connection = window->Pages().PageByClass<TfmConnection>();
    auto* timeout = connection->findChild<QSpinBox*>("seTimeout");
    auto* port = connection->findChild<QComboBox*>("cbCOMNumber");
    const TPagePlace place = PlaceOf<TfmConnection>();
    // Any tab and group other than the page's own: 0, unless the page sits at 0, then 1.
    const int otherTab = place.Tab == 0 ? 1 : 0;
    const int otherGroup = place.Group == 0 ? 1 : 0;
    auto selectConnection = [&] {
        List()->setCurrentRow(place.Group);
        window->Page()->PageControl()->setCurrentIndex(place.Tab);
        ASSERT_EQ(window->Page()->ActivePage(), connection);
    };
    Driver().Timeout = 100;
    selectConnection();
    EXPECT_EQ(timeout->value(), 100);

    // Edited values; the minimize and restore below must keep them, since a restore is not a new
    // showing.
    timeout->setValue(777);
    port->setCurrentIndex(9);
    window->showMinimized();
    QCoreApplication::processEvents();
    window->showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(timeout->value(), 777);
    EXPECT_EQ(port->currentText(), QStringLiteral("COM10"));

    // Back on the tab, and back on the group: the page shows the driver's values again.
    window->Page()->PageControl()->setCurrentIndex(otherTab);
    timeout->setValue(777);
    window->Page()->PageControl()->setCurrentIndex(place.Tab);
    // Coming back to the tab reloads the driver's 100 over the edit.
    EXPECT_EQ(timeout->value(), 100);
    timeout->setValue(777);
    List()->setCurrentRow(otherGroup);
    List()->setCurrentRow(place.Group);
    EXPECT_EQ(timeout->value(), 100);
}

TEST_F(MainWindow, TheShownPageReadsTheDriverWhenTheWindowIsFirstShown)
{
    platform::TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(BenchParamsKey, true));
    // The saved place is the connection page, so that page is made at construction, with its saved
    // inputs.
    reg.WriteInteger("PageIndex", PlaceOf<TfmConnection>().Group);
    reg.WriteInteger("TabIndex", PlaceOf<TfmConnection>().Tab);
    reg.WriteInteger(SavedName<TfmConnection>("fmConnection.gbParams.seTimeout"), 321);
    Driver().Timeout = 100;
    window = std::make_unique<TfmMain>();
    auto* timeout = window->Pages().PageByClass<TfmConnection>()->findChild<QSpinBox*>("seTimeout");
    // Before the show it holds the saved 321; showing the window replaces it with the driver's
    // 100.
    EXPECT_EQ(timeout->value(), 321);
    window->show();
    EXPECT_EQ(timeout->value(), 100);
}

TEST_F(MainWindow, AnOperationFillsTheResultPanel)
{
    Open();
    // A 15 ms delay on the call gives the time field a lower bound.
    Emulator().SetLatency("GetShortECRStatus", 15);
    window->Pages().PageByClass<TfmDeviceStatus>()->findChild<QPushButton*>("btnShortEcrStatus")->click();
    // The result field reads the code in brackets, then the driver's description: "(0) " on
    // success.
    EXPECT_EQ(Edit("edtResult")->text(), QStringLiteral("(0) ") + Driver().ResultCodeDescription);
    EXPECT_EQ(Edit("edtInput")->text(), Driver().ECRInput);
    EXPECT_FALSE(Edit("edtInput")->text().isEmpty());
    EXPECT_EQ(Edit("edtOutput")->text(), Driver().ECROutput);
    EXPECT_EQ(Edit("edtOperator")->text(), QString::number(Driver().OperatorNumber));
    // The time field holds the number of milliseconds, a space and "мс".
    QStringList time = InfoEdit("edtTime")->text().split(' ');
    ASSERT_EQ(time.size(), 2);
    EXPECT_GE(time.at(0).toInt(), 15);
    EXPECT_EQ(time.at(1), QStringLiteral("мс"));

    // A scripted code 5 shows as "(5) "; a failing code opens no box.
    Emulator().ScriptResults("GetShortECRStatus", QVector<int>{5});
    window->Pages().PageByClass<TfmDeviceStatus>()->findChild<QPushButton*>("btnShortEcrStatus")->click();
    EXPECT_EQ(Edit("edtResult")->text(), QStringLiteral("(5) ") + Driver().ResultCodeDescription);
    EXPECT_TRUE(dialogs.Log().empty());
}

TEST_F(MainWindow, CaptionFollowsTheConnection)
{
    Open();
    const QString title = QStringLiteral("LumeqTst кассовой техники ");
    // QSysInfo::WordSize is 32 or 64, giving e.g. " (64-bit)" just before the connection's tail.
    const QString bits = QStringLiteral(" (%1-bit)").arg(QSysInfo::WordSize);
    // A name holding a place marker is shown as it stands.
    const struct {
        int type;
        const char* computer;
        const char* tail;
    } cases[] = {
        {0, "host", " [Serial: COM3 Baudrate 19200]"},
        {1, "host", " [DCOM:host COM3 Baudrate 19200]"},
        {2, "pc%2", " [DCOM:pc%2 COM3 Baudrate 19200]"},
        {6, "host", " [TCP: 192.168.1.10: 7778]"},
        {3, "host", ""},
    };
    // BaudRate 3 shows as 19200 in each tail. Type 6 uses the address and TCP port, and type 3
    // adds nothing after the bits.
    for (const auto& c : cases) {
        Driver().ComNumber = 3;
        Driver().BaudRate = 3;
        Driver().ComputerName = QString::fromUtf8(c.computer);
        Driver().IPAddress = QStringLiteral("192.168.1.10");
        Driver().TCPPort = 7778;
        Driver().ConnectionType = c.type;
        // The caption is updated by hand after each change of the driver's values.
        window->UpdateCaption();
        EXPECT_TRUE(window->windowTitle().startsWith(title)) << c.type;
        EXPECT_TRUE(window->windowTitle().endsWith(bits + QString::fromUtf8(c.tail)))
            << window->windowTitle().toStdString();
    }
}

TEST_F(MainWindow, PasswordFieldTakesDigitsAndGuardsPastes)
{
    Open();
    QLineEdit* password = Edit("edtPassword");
    password->setFocus();
    password->selectAll();
    // The letter is dropped as it is typed, and the digits reach the driver as they are accepted,
    // giving 12.
    QTest::keyClicks(password, "1a2");
    EXPECT_EQ(password->text(), QStringLiteral("12"));
    EXPECT_EQ(static_cast<int>(Driver().Password), 12);

    // A point is typed but is no integer; only leaving the field puts the driver's password back,
    // not Enter, the error box or a menu taking the focus.
    QTest::keyClick(password, Qt::Key_Period);
    EXPECT_EQ(password->text(), QStringLiteral("12."));
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{"'12.' is not a valid integer value"});
    EXPECT_EQ(static_cast<int>(Driver().Password), 12);
    QTest::keyClick(password, Qt::Key_Return);
    const struct {
        Qt::FocusReason reason;
        bool leaves;
    } focusLosses[] = {
        {Qt::ActiveWindowFocusReason, false},
        {Qt::PopupFocusReason, false},
        {Qt::MouseFocusReason, true},
        {Qt::TabFocusReason, true},
    };
    // Losing focus to window activation or a popup keeps "12.". A mouse or Tab move counts as
    // leaving and puts back the driver's 12.
    for (const auto& loss : focusLosses) {
        password->setText(QStringLiteral("12."));
        QFocusEvent focusOut(QEvent::FocusOut, loss.reason);
        QApplication::sendEvent(password, &focusOut);
        EXPECT_EQ(password->text(), loss.leaves ? QStringLiteral("12") : QStringLiteral("12.")) << loss.reason;
    }

    const struct {
        const char* name;
        std::function<void(QLineEdit*)> paste;
    } ways[] = {
        {"Ctrl+V", [](QLineEdit* edit) { QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier); }},
        {"context menu",
            [](QLineEdit* edit) {
                ChoosePasteInNextMenu();
                QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
                QApplication::sendEvent(edit, &event);
            }},
        {"middle click",
            [](QLineEdit* edit) { QTest::mouseClick(edit, Qt::MiddleButton, {}, QPoint(edit->width() - 2, 5)); }},
    };
    for (const auto& way : ways) {
        for (bool refused : {true, false}) {
            SCOPED_TRACE(std::string(way.name) + (refused ? " refused" : " allowed"));
            // 2000 sevens are refused by the paste guard. "45" is accepted and, with the cursor at
            // the end, appended to give 1245.
            const QString pasted = refused ? QString(2000, '7') : QStringLiteral("45");
            password->setText(QStringLiteral("12"));
            // Cursor at the end with no selection, so a paste appends.
            password->end(false);
            dialogs.Clear();
            QApplication::clipboard()->setText(pasted);
            // The middle click pastes the selection, supplied here; the source is unset again
            // after each paste.
            platform::SetSelectionSource([pasted] { return pasted; });
            way.paste(password);
            platform::SetSelectionSource(nullptr);
            EXPECT_EQ(password->text(), refused ? QStringLiteral("12") : QStringLiteral("1245"));
            EXPECT_EQ(static_cast<int>(Driver().Password), refused ? 12 : 1245);
            // A refused paste shows one box naming the field "Password"; an allowed one shows
            // nothing.
            EXPECT_EQ(dialogs.MessageTexts(),
                refused ? QStringList{"Некорректное значение в поле \"Password\""} : QStringList{});
        }
    }
}

TEST_F(MainWindow, InputsGroupTabAndSizeSurviveARestart)
{
    Open();
    Edit("edtPassword")->setText(QStringLiteral("7"));
    auto* connection = window->Pages().PageByClass<TfmConnection>();
    connection->findChild<QSpinBox*>("seTimeout")->setValue(321);
    const TPagePlace place = PlaceOf<TfmTestMultiReceipt>();
    List()->setCurrentRow(place.Group);
    window->Page()->PageControl()->setCurrentIndex(place.Tab);
    // A size the window would not take by default, to tell a restored size from a fresh one.
    window->resize(900, 600);
    // Reopen closes the window, which writes the settings, and builds a new window that reads
    // them.
    Reopen();

    EXPECT_EQ(List()->currentRow(), place.Group);
    EXPECT_EQ(window->Page(), window->Groups().at(place.Group));
    EXPECT_EQ(window->Page()->PageControl()->currentIndex(), place.Tab);
    EXPECT_EQ(window->size(), QSize(900, 600));
    EXPECT_EQ(Edit("edtPassword")->text(), QStringLiteral("7"));
    EXPECT_EQ(static_cast<int>(Driver().Password), 7);

    platform::TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(BenchParamsKey));
    // The password is stored as a string under the edit's path, and the page's spin box as an
    // integer under its SavedName.
    EXPECT_EQ(reg.ReadString("fmMain.pnlMain.pnlInfo.edtPassword"), QStringLiteral("7"));
    EXPECT_EQ(reg.ReadInteger(SavedName<TfmConnection>("fmConnection.gbParams.seTimeout")), 321);
}

// A close whose settings the disk refuses tells the user why, and the saved settings stay whole.
TEST_F(MainWindow, ASettingsSaveTheDiskRefusesIsReportedAtTheClose)
{
    Open();
    window->close();
    // The file behind the bench's settings key, compared byte for byte below.
    const QString file = platform::TRegistry::FileNameOfKey(BenchParamsKey);
    const auto contents = [&file] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = contents();
    // The first close wrote a file and gave no message.
    ASSERT_FALSE(before.isEmpty());
    ASSERT_TRUE(dialogs.MessageTexts().isEmpty());

    Open();
    // Another group makes the settings change; the disk then takes less than the whole file.
    List()->setCurrentRow(PlaceOf<TfmTestReceipt>().Group);
    {
        // Writes beyond half the first file's size fail while this is in scope, which covers the
        // second close only.
        TFileSizeLimit full(before.size() / 2);
        window->close();
    }
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{NotSavedText(file)});
    // The earlier file is left exactly as it was.
    EXPECT_EQ(contents(), before);
}

// A settings folder that cannot be made (here a file stands where a folder should be): the close
// says that nothing was saved and where it should have gone; so does the language menu, which
// then ticks the language in force.
TEST_F(MainWindow, ASettingsFolderThatCannotBeWrittenIsReportedAtTheCloseAndByTheLanguageMenu)
{
    QTemporaryDir temp;
    QFile blocker(temp.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QByteArray ownConfig = qgetenv("XDG_CONFIG_HOME");
    const auto restore = qScopeGuard([&ownConfig] { qputenv("XDG_CONFIG_HOME", ownConfig); });
    // A plain file stands where the config folder's parent should be, so no folder below it can be
    // made; the guard puts the variable back afterwards.
    qputenv("XDG_CONFIG_HOME", temp.filePath("file/config").toUtf8());

    Open();
    QAction* english = window->findChild<QAction*>("miEnglish");
    // The box quotes the language file under the same blocked folder.
    english->trigger();
    EXPECT_EQ(dialogs.MessageTexts(),
        QStringList{QStringLiteral("Язык не сохранён: файл %1 не удаётся записать. Проверьте, что папка существует и "
                                   "доступна для записи.")
                .arg(temp.filePath("file/config/Veldar/Zelvik/locale.ini"))});
    // The menu goes back to the language in force, Russian.
    EXPECT_FALSE(english->isChecked());
    EXPECT_TRUE(window->findChild<QAction*>("miRussian")->isChecked());

    dialogs.Clear();
    window->close();
    // The close reports the settings file's path under the same blocked root.
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{NotSavedText(temp.filePath("file/config/QZ/Tests/Lumeq/K7/Param.conf"))});
}

// Told to stop by the system while a dialog is open, the bench answers it as Cancel, saves and
// closes; a save the disk refuses then is told on standard error, never in a box nobody answers.
TEST_F(MainWindow, AStopRequestClosesAnOpenDialogThenSavesAndCloses)
{
    for (bool writable : {true, false}) {
        SCOPED_TRACE(writable ? "settings saved" : "settings folder not writable");
        QTemporaryDir temp;
        const QByteArray ownConfig = qgetenv("XDG_CONFIG_HOME");
        const auto restore = qScopeGuard([&ownConfig] {
            qputenv("XDG_CONFIG_HOME", ownConfig);
            // Each round ends with SIGTERM, SIGHUP and SIGINT back at their default handling.
            for (int signal : {SIGTERM, SIGHUP, SIGINT})
                std::signal(signal, SIG_DFL);
        });
        if (!writable) {
            // The file "file" is made here and the config root placed below it, so nothing can be
            // saved.
            QFile blocker(temp.filePath("file"));
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
            qputenv("XDG_CONFIG_HOME", temp.filePath("file/config").toUtf8());
        }
        Open();
        // A stop request closes the window through this callback.
        StopWhenAsked(window.get(), [this] { window->close(); });
        // Group 3 is chosen so that the save can be checked by its PageIndex.
        List()->setCurrentRow(3);
        QString modal;
        // The zero-delay timer runs once the About dialog's own loop is going: it records the open
        // modal's title and then raises SIGTERM.
        QTimer::singleShot(0, [&modal] {
            modal = QApplication::activeModalWidget() ? QApplication::activeModalWidget()->windowTitle() : QString();
            ::raise(SIGTERM);
        });
        // Standard error is captured from before the dialog opens, since a refused save is told
        // there.
        testing::internal::CaptureStderr();
        Child<QAction>("miAbout")->trigger();
        // Waits up to 30 seconds for the close to finish.
        const bool closed = QTest::qWaitFor([this] { return !window->isVisible(); }, 30000);
        const QString told = QString::fromStdString(testing::internal::GetCapturedStderr());
        EXPECT_EQ(modal, QStringLiteral("О программе"));
        ASSERT_TRUE(closed);
        // No box at all, not even for the refused save.
        EXPECT_TRUE(dialogs.Log().empty()) << dialogs.MessageTexts().join('\n').toStdString();
        const QString file = platform::TRegistry::FileNameOfKey(BenchParamsKey);
        if (writable) {
            platform::TRegistry reg;
            ASSERT_TRUE(reg.OpenKeyReadOnly(BenchParamsKey));
            EXPECT_EQ(reg.ReadInteger("PageIndex"), 3);
        } else {
            EXPECT_TRUE(told.contains(NotSavedText(file))) << told.toStdString();
        }
        window.reset();
    }
}

TEST_F(MainWindow, ASavedGroupOutOfRangeShowsTheFirstGroup)
{
    // 12 is one past the last group index and -1 is before the first. Both fall back to group 0,
    // and the saved tab 5 is not used either.
    for (int saved : {SpecifiedGroupCount, -1}) {
        {
            platform::TRegistry reg;
            ASSERT_TRUE(reg.OpenKey(BenchParamsKey, true));
            reg.WriteInteger("PageIndex", saved);
            reg.WriteInteger("TabIndex", 5);
        }
        Open();
        EXPECT_EQ(window->Page(), window->Groups().first()) << saved;
        EXPECT_EQ(window->Page()->PageControl()->currentIndex(), 0);
        window.reset();
    }
}

// A value of another type, of the window's layout or of an input, is told with its file and
// skipped; the values after it are read, and the close writes back what the window shows.
TEST_F(MainWindow, ASavedValueOfAnotherTypeIsToldWithItsFileAndTheRestIsRead)
{
    // A string TabIndex still lets PageIndex 3 be used, and a string PageIndex leaves group 0. A
    // password stored as an integer is skipped, and the edit shows the driver's password.
    const struct {
        const char* name;
        std::function<void(platform::TRegistry&)> write;
        int group;
    } cases[] = {
        {"TabIndex", [](platform::TRegistry& reg) { reg.WriteString("TabIndex", "abc"); }, 3},
        {"PageIndex", [](platform::TRegistry& reg) { reg.WriteString("PageIndex", "abc"); }, 0},
        {"fmMain.pnlMain.pnlInfo.edtPassword",
            [](platform::TRegistry& reg) { reg.WriteInteger("fmMain.pnlMain.pnlInfo.edtPassword", 5); }, 3},
    };
    // Each round starts from a fresh key: PageIndex 3, then the value of the wrong type, then
    // MPWidth 1111 after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            platform::TRegistry reg;
            reg.DeleteKey(BenchParamsKey);
            ASSERT_TRUE(reg.OpenKey(BenchParamsKey, true));
            reg.WriteInteger("PageIndex", 3);
            c.write(reg);
            reg.WriteInteger("MPWidth", 1111);
        }
        // Read problems are told on standard error with the file's path, never in a box.
        testing::internal::CaptureStderr();
        Open();
        const QString told = QString::fromStdString(testing::internal::GetCapturedStderr());
        EXPECT_TRUE(told.contains(platform::TRegistry::FileNameOfKey(BenchParamsKey))
            && told.contains(QStringLiteral("значение '%1' другого типа пропущено").arg(c.name)))
            << told.toStdString();
        EXPECT_TRUE(dialogs.MessageTexts().isEmpty()) << dialogs.MessageTexts().join('\n').toStdString();
        EXPECT_EQ(window->Page(), window->Groups().at(c.group));
        EXPECT_EQ(window->width(), 1111) << "the values after it are read";
        const QString password = QString::number(Driver().Password);
        EXPECT_EQ(Edit("edtPassword")->text(), password);
        window->close();
        window.reset();
        platform::TRegistry reg;
        ASSERT_TRUE(reg.OpenKeyReadOnly(BenchParamsKey));
        // The close writes back the group shown, and the password as a string again.
        EXPECT_EQ(reg.ReadInteger("PageIndex"), c.group);
        EXPECT_EQ(reg.ReadString("fmMain.pnlMain.pnlInfo.edtPassword"), password);
    }
}

TEST_F(MainWindow, ChoosingALanguageWritesItAndAsksForARestart)
{
    Open();
    QAction* english = window->findChild<QAction*>("miEnglish");
    // Each pick asks for a restart, even when the language is already chosen: two boxes.
    english->trigger();
    english->trigger();
    EXPECT_EQ(dialogs.MessageTexts(),
        (QStringList{"Для измения языка необходимо перезапустить приложение",
            "Для измения языка необходимо перезапустить приложение"}));
    EXPECT_EQ(dialogs.Last().Caption, QStringLiteral("Внимание"));
    EXPECT_TRUE(english->isChecked());
    // The language file now holds Lang=EN.
    QFile file(GetLanguageParamsFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("Lang=EN"));
    // Russian is put back so that later tests see their own texts.
    SetLanguage(LangRU);
}

TEST_F(MainWindow, APageIsMadeWithItsSavedInputsWhenFirstShownAndSavingKeepsThoseOfPagesNeverShown)
{
    const QString saleCount = SavedName<TfmTestReceipt>("fmTestReceipt.seSaleCount");
    // Out of the list's range: a page that was made and saved would store its first item instead.
    const QString comNumber = SavedName<TfmConnection>("fmConnection.gbParams.cbCOMNumber");
    const TPagePlace receipt = PlaceOf<TfmTestReceipt>();
    const TPagePlace connection = PlaceOf<TfmConnection>();
    {
        platform::TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(BenchParamsKey, true));
        reg.WriteInteger(saleCount, 7);
        reg.WriteInteger(comNumber, 999);
    }
    Open();
    // The receipt page is not made at start.
    EXPECT_EQ(window->Groups().at(receipt.Group)->MadePage(receipt.Tab), nullptr);
    auto* page = ShowPageOf<TfmTestReceipt>(*window);
    ASSERT_NE(page, nullptr);
    // Made on its first show, the page takes the saved 7.
    EXPECT_EQ(page->findChild<QSpinBox*>("seSaleCount")->value(), 7);
    page->findChild<QSpinBox*>("seSaleCount")->setValue(9);
    // The window reopens on the receipt page's group, saved as current at the close.
    Reopen();

    ASSERT_EQ(window->Page(), window->Groups().at(receipt.Group));
    EXPECT_EQ(window->Page()->ActivePage()->findChild<QSpinBox*>("seSaleCount")->value(), 9);
    // The connection page is never made in this window, so its saved 999 must survive the close
    // untouched.
    EXPECT_EQ(window->Groups().at(connection.Group)->MadePage(connection.Tab), nullptr);
    window->close();
    platform::TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(BenchParamsKey));
    EXPECT_EQ(reg.ReadInteger(saleCount), 9);
    EXPECT_EQ(reg.ReadInteger(comNumber), 999);
}

// Assistive technology picks a tab through its accessible action, as a screen reader does.
TEST_F(MainWindow, ATabPickedThroughAccessibilityShowsItsPage)
{
    Open();
    const TPagePlace place = PlaceOf<TfmFNData>();
    List()->setCurrentRow(place.Group);
    TPageControl* tabs = window->Page()->PageControl();
    QAccessibleInterface* strip
        = QAccessible::queryAccessibleInterface(tabs->findChild<QWidget*>("qt_tabwidget_tabbar"));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->role(), QAccessible::PageTabList);
    ASSERT_EQ(strip->childCount(), PageGroups()[place.Group].Pages.size());
    QAccessibleInterface* data = strip->child(place.Tab);
    EXPECT_EQ(data->role(), QAccessible::PageTab);
    EXPECT_EQ(data->text(QAccessible::Name), QStringLiteral("Данные"));
    EXPECT_FALSE(data->state().selected);
    ASSERT_NE(data->actionInterface(), nullptr);
    // Each tab offers just the press action.
    EXPECT_EQ(data->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});

    // Pressing selects the tab, which makes and shows its page.
    data->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents();
    EXPECT_EQ(tabs->currentIndex(), place.Tab);
    auto* page = dynamic_cast<TfmFNData*>(window->Page()->ActivePage());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    const int first = place.Tab == 0 ? 1 : 0;
    // The tab shown before, the first or second, is now hidden and unselected.
    EXPECT_FALSE(window->Groups().at(place.Group)->MadePage(first)->isVisible());
    EXPECT_TRUE(data->state().selected);
    EXPECT_FALSE(strip->child(first)->state().selected);
}

// Closing during a run stops it as its stop button does, waits for it, saves and ends: on the
// window thread (the endless load run, the print loop under the port lock that keeps out of the
// operation cycle) and on a worker (the connection test).
TEST_F(MainWindow, ClosingTheWindowStopsTheRunningOperationThenSavesAndCloses)
{
    // Two runs on the window thread and one, the connection test, on a worker.
    const TPageRun cases[] = {EndlessLoadRun, LockedPrintLoop,
        {"connection test", &TfmConnectionTest::staticMetaObject, "btnStart", "btnStop"}};
    for (const TPageRun& c : cases) {
        SCOPED_TRACE(c.name);
        // Saved settings are removed so that the place read below can only come from this close.
        platform::TRegistry().DeleteKey(BenchParamsKey);
        Open();
        TPage* page = ShowRun(c);
        ASSERT_NE(page, nullptr);
        // Stays -1 until the close has been clicked during the run.
        int callsAtClose = -1;
        bool runOutlivedTheClose = false;
        OnceTheRunCalls([&] {
            callsAtClose = int(Emulator().CallLog().size());
            // A run the close left going is ended by hand, so that the click below comes back: a
            // stopped run makes a few calls more at most, not hundreds.
            WhenCalledMoreThan(callsAtClose + 500, [&] {
                auto* stop = page->findChild<QPushButton*>(c.stop);
                // A stop button still enabled means the close left the run going.
                runOutlivedTheClose = stop->isEnabled();
                stop->click();
            });
            // Closes as the panel's close button does, while the run is making calls.
            Child<QWidget>("pnlInfo")->findChild<QPushButton*>("btnClose")->click();
        });
        // A window-thread run returns from the click only once it stopped; the worker runs on.
        page->findChild<QPushButton*>(c.start)->click();
        // Done once the close happened and the window is hidden, within 30 seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return callsAtClose >= 0 && !window->isVisible(); }, 30000));
        EXPECT_FALSE(runOutlivedTheClose);
        const int callsAfterClose = int(Emulator().CalledMethods().size());
        // The count of calls taken after the close must not grow over the next 100 ms.
        QTest::qWait(100);
        EXPECT_EQ(int(Emulator().CalledMethods().size()), callsAfterClose)
            << "nothing runs on once the window is closed";
        platform::TRegistry reg;
        ASSERT_TRUE(reg.OpenKeyReadOnly(BenchParamsKey));
        // The close saved the run's page as the current group and tab.
        EXPECT_EQ(reg.ReadInteger("PageIndex"), PlaceOf(*c.page).Group);
        EXPECT_EQ(reg.ReadInteger("TabIndex"), PlaceOf(*c.page).Tab);
        window.reset();
    }
}

// While a page's loop lets the window process events, another page's button starts nothing:
// also while the loop keeps out of the operation cycle.
TEST_F(MainWindow, NoOtherOperationStartsWhileAPageLoopRuns)
{
    for (const TPageRun& c : {EndlessLoadRun, LockedPrintLoop}) {
        SCOPED_TRACE(c.name);
        Open();
        auto* status = window->Pages().PageByClass<TfmDeviceStatus>();
        TPage* page = ShowRun(c);
        ASSERT_NE(page, nullptr);
        // The call log is cleared so that the check below sees only this round's calls.
        Emulator().ClearCallLog();
        OnceTheRunCalls([&] {
            // Clicked mid-run, the status button must not call the driver; then the run is
            // stopped.
            status->findChild<QPushButton*>("btnShortEcrStatus")->click();
            page->findChild<QPushButton*>(c.stop)->click();
        });
        page->findChild<QPushButton*>(c.start)->click();
        // After the run returns, the status call had not happened, and the same click now makes
        // it.
        EXPECT_FALSE(Emulator().CalledMethods().contains("GetShortECRStatus"));
        status->findChild<QPushButton*>("btnShortEcrStatus")->click();
        EXPECT_TRUE(Emulator().CalledMethods().contains("GetShortECRStatus"));
        window.reset();
    }
}

// During a running load every button of every page, and the main window's property dialogs,
// menu actions and password field, reach neither the driver's methods nor the device, open no
// box and change nothing the run reads: the load is held in its event processing meanwhile, so
// every call the log gains during a click is the click's. A password typed meanwhile is taken
// once the load is over.
TEST_F(MainWindow, DuringARunningLoadNoButtonOfAnyPageReachesTheDevice)
{
    Open();
    TPage* run = ShowRun(EndlessLoadRun);
    ASSERT_NE(run, nullptr);
    QStringList reached;
    int pressed = 0;
    // A modal window that opens is noted and cancelled, so that the walk goes on.
    QStringList modals;
    QTimer modalWatch;
    // Checked every millisecond; each open modal is recorded by its class name and rejected.
    modalWatch.setInterval(1);
    QObject::connect(&modalWatch, &QTimer::timeout, [&modals] {
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            modals << modal->metaObject()->className();
            modal->reject();
        }
    });
    modalWatch.start();
    // Clicks, then records anything the click caused: driver calls, boxes and modal windows, each
    // tagged with where.
    const auto press = [&](const QString& where, const std::function<void()>& click) {
        const int before = int(Emulator().CalledMethods().size());
        const int boxes = int(dialogs.Log().size());
        const int modalsBefore = int(modals.size());
        click();
        const QStringList calls = Emulator().CalledMethods().mid(before);
        if (!calls.isEmpty())
            reached << where + QStringLiteral(": ") + calls.join(QLatin1Char(','));
        for (auto shown = dialogs.Log().begin() + boxes; shown != dialogs.Log().end(); ++shown)
            reached << where + QStringLiteral(": box ") + shown->Text;
        for (const QString& modal : modals.mid(modalsBefore))
            reached << where + QStringLiteral(": window ") + modal;
        ++pressed;
    };
    // The language file is read before and after, since a language action during the run must not
    // write it.
    const QString languageFile = GetLanguageParamsFileName();
    const auto languageSaved = [&languageFile] {
        QFile file(languageFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray languageBefore = languageSaved();
    const int passwordBefore = Driver().Password;
    int passwordDuringRun = -1;
    bool walked = false;
    OnceTheRunCalls([&] {
        press(QStringLiteral("btnProperties"), [&] { Child<QPushButton>("btnProperties")->click(); });
        // Menu actions in turn, each expected to do nothing while the load runs.
        for (const char* action : {"miShowProperties", "miAbout", "miEnglish", "miRussian"})
            press(QString::fromLatin1(action), [&] { Child<QAction>(action)->trigger(); });
        QLineEdit* password = InfoEdit("edtPassword");
        press(QStringLiteral("edtPassword cleared"), [password] { password->clear(); });
        press(QStringLiteral("edtPassword left"), [password] {
            QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(password, &focusOut);
        });
        // After clearing and leaving the field, a 5 is typed and a 2000-digit paste tried. The
        // driver's password must stay as it was until the run ends.
        press(QStringLiteral("edtPassword typed"), [password] { QTest::keyClicks(password, "5"); });
        press(QStringLiteral("edtPassword pasted"), [password] {
            QApplication::clipboard()->setText(QString(2000, '7'));
            QTest::keyClick(password, Qt::Key_V, Qt::ControlModifier);
        });
        // Read here, still inside the run.
        passwordDuringRun = Driver().Password;
        benchtest::ForEachPage(*window, [&](TPage* page, const QString& where) {
            // The run's own page is skipped; its stop button ends the walk further down.
            if (page == run)
                return;
            for (QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
                // Only visible, enabled buttons are clicked, and check boxes and radio buttons are
                // left as they are.
                if (!button->isVisible() || !button->isEnabled() || qobject_cast<QCheckBox*>(button)
                    || button->inherits("QRadioButton"))
                    continue;
                press(where + QStringLiteral(" / ") + button->objectName(), [button] { button->click(); });
            }
        });
        walked = true;
        // The walk shows other pages, so the run's page is shown again before its stop is clicked.
        ShowRun(EndlessLoadRun);
        run->findChild<QPushButton*>(EndlessLoadRun.stop)->click();
    });
    run->findChild<QPushButton*>(EndlessLoadRun.start)->click();
    ASSERT_TRUE(walked);
    // More than 100 clicks, so the walk really went through the pages.
    EXPECT_GT(pressed, 100);
    EXPECT_TRUE(reached.isEmpty()) << reached.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(languageSaved(), languageBefore);
    EXPECT_EQ(passwordDuringRun, passwordBefore);
    // With the run over, handling the pending events lets the typed 5 reach the driver.
    QCoreApplication::processEvents();
    EXPECT_EQ(static_cast<int>(Driver().Password), 5);
    EXPECT_EQ(InfoEdit("edtPassword")->text(), QStringLiteral("5"));
    EXPECT_TRUE(dialogs.MessageTexts().isEmpty()) << dialogs.MessageTexts().join('\n').toStdString();
    window.reset();
}

// The password cleared during a run is checked once the run is over, with no key just pressed: the
// box names the field, and the driver keeps its password.
TEST_F(MainWindow, APasswordClearedDuringARunIsRefusedNamingTheField)
{
    Open();
    TPage* run = ShowRun(EndlessLoadRun);
    ASSERT_NE(run, nullptr);
    const int before = Driver().Password;
    OnceTheRunCalls([&] {
        InfoEdit("edtPassword")->clear();
        run->findChild<QPushButton*>(EndlessLoadRun.stop)->click();
    });
    run->findChild<QPushButton*>(EndlessLoadRun.start)->click();
    // The cleared field is checked when the events after the run are handled: one box naming
    // "Пароль".
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{"Некорректное значение в поле \"Пароль\""});
    EXPECT_EQ(static_cast<int>(Driver().Password), before);
    window.reset();
}

// The panel shows the run's last device call, not the port unlock that ends the run.
TEST_F(MainWindow, TheResultPanelShowsTheFailingCallOfAReceiptRun)
{
    const struct {
        const char* name;
        const QMetaObject* page;
        const char* button;
        const char* failing;
        std::function<void(TPage*)> setUp;
    } cases[] = {
        {"test receipt without sales", &TfmTestReceipt::staticMetaObject, "btnTestReceipt", "CloseCheck",
            [](TPage* page) { page->findChild<QSpinBox*>("seSaleCount")->setValue(0); }},
        {"test receipts", &TfmTestMultiReceipt::staticMetaObject, "btnStart", "GetECRStatus", [](TPage*) {}},
    };
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TPage* page = ShowPageOf(*window, *c.page);
        ASSERT_NE(page, nullptr);
        // With no sales the receipt run fails at CloseCheck; the load run fails at GetECRStatus.
        c.setUp(page);
        // 0x45 is 69, so the panel must begin "(69) " even though the last call logged is
        // UnlockPort.
        Emulator().ScriptResults(QString::fromLatin1(c.failing), QVector<int>{0x45});
        page->findChild<QPushButton*>(c.button)->click();
        EXPECT_EQ(Emulator().CalledMethods().last(), QStringLiteral("UnlockPort"));
        EXPECT_TRUE(PanelResult().startsWith("(69) ")) << PanelResult().toStdString();
        // The failing call's bytes, though the unlock after it replaced the device's own.
        EXPECT_FALSE(InfoEdit("edtInput")->text().isEmpty());
        EXPECT_FALSE(InfoEdit("edtTime")->text().isEmpty());
    }
}

// An operation refused before anything is sent leaves no earlier answer on the panel as its own.
TEST_F(MainWindow, AnInputErrorLeavesTheResultPanelEmpty)
{
    Open();
    window->Pages().PageByClass<TfmDeviceStatus>()->findChild<QPushButton*>("btnShortEcrStatus")->click();
    // A successful status call fills the panel first.
    ASSERT_FALSE(PanelResult().isEmpty());
    auto* load = ShowPageOf<TfmTestMultiReceipt>(*window);
    ASSERT_NE(load, nullptr);
    // A price that is not a number stops the load before any call: one box, and every panel field
    // is emptied.
    load->findChild<QLineEdit*>("edtPrice")->setText("abc");
    load->findChild<QPushButton*>("btnStart")->click();
    EXPECT_EQ(dialogs.MessageTexts().size(), 1);
    for (const char* field : {"edtResult", "edtInput", "edtOutput", "edtTime", "edtOperator"})
        EXPECT_TRUE(InfoEdit(field)->text().isEmpty()) << field;
}
