// What assistive technology announces on every page of the wizard, and where the choice pages put
// their lists and the lines that go with them.
#include "WizardFixture.h"
#include "driver/ZelvikView.h"
#include "driver/members/Connection.h"
#include "wizard/steps/fmuCheckStatus.h"
#include "wizard/steps/fmuConnectDevice.h"
#include "wizard/steps/fmuEthernetParams.h"
#include "wizard/steps/fmuFFD.h"
#include "wizard/steps/fmuFiscalizationBefore.h"
#include "wizard/steps/fmuINN.h"
#include "wizard/steps/fmuOFDParams.h"
#include "wizard/steps/fmuSelectClientType.h"
#include "wizard/steps/fmuSelectPortType.h"
#include "wizard/steps/fmuSelectWorkType.h"
#include "wizard/steps/fmuUserParams.h"
#include "wizard/steps/fmuWorkMode.h"

#include "common/LangUtils.h"
#include "emulator/commands/EmulatorTestInterface.h"
#include "tests/fixtures/ToggleWays.h"
#include "tests/fixtures/WidgetFit.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {
// A view over the wizard's global driver through its connection members; the tests use it to
// disconnect after registering.
auto Driver() { return driver::TZelvikView<driver::TConnectionMembers>(wizard::GlobalDriver()); }
} // namespace

using namespace wizard;

namespace {

// The widget's left edge in page coordinates, so controls in different layouts can be compared.
int LeftOnPage(const QWidget* widget, const QWidget* page) { return widget->mapTo(page, QPoint(0, 0)).x(); }

// Formats a size as widthxheight for failure messages.
std::string SizeText(const QSize& size) { return std::to_string(size.width()) + "x" + std::to_string(size.height()); }

QString AccessibleName(QWidget* widget)
{
    // A widget without an accessible interface counts as unnamed.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

TEST(AccessibilityTest, EveryInputOfEveryPageIsNamedByItsLabel)
{
    Wizard w;
    for (int i = 0; i < w.form->Pages().Count(); ++i) {
        TParamPage* page = w.form->Pages().Items(i);
        QList<QWidget*> inputs;
        // Line edits inside a combo box are the combo's own editor and are covered by the combo
        // itself.
        for (QLineEdit* edit : page->findChildren<QLineEdit*>())
            if (!qobject_cast<QComboBox*>(edit->parentWidget()))
                inputs << edit;
        for (QWidget* input : page->findChildren<QComboBox*>())
            inputs << input;
        // Only views that are direct children of the page count, which excludes a combo box's
        // popup list.
        for (QWidget* input : page->findChildren<QAbstractItemView*>())
            if (!qobject_cast<QComboBox*>(input->parentWidget()) && input->parentWidget() == page)
                inputs << input;
        for (QWidget* input : page->findChildren<QPlainTextEdit*>())
            inputs << input;
        for (QWidget* input : inputs)
            EXPECT_FALSE(AccessibleName(input).isEmpty())
                << page->metaObject()->className() << " " << input->objectName().toStdString();
    }
}

TEST(AccessibilityTest, TheWindowIsAWindowAndEachPageAGroupNamedByItsTitle)
{
    Wizard w;
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(w.form.get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    for (int i = 0; i < w.form->Pages().Count(); ++i) {
        TParamPage* page = w.form->Pages().Items(i);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(page);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->role(), QAccessible::Grouping) << page->metaObject()->className();
        EXPECT_EQ(face->text(QAccessible::Name), page->windowTitle()) << page->metaObject()->className();
    }
}

// A click, the space key and assistive technology's "Toggle" all reach a box's rule.
TEST(AccessibilityTest, EveryWayOfChangingABoxRunsItsRule)
{
    Wizard w;
    const struct {
        // Each case gives a box and the control whose enabled state follows it, in either sense.
        TParamPage* page;
        const char* box;
        const char* follower;
        bool enabledWhenTicked;
    } cases[] = {
        {w.Page<TfmEthernetParams>(), "chkDHCP", "ipStatic", false},
        {w.Page<TfmWorkMode>(), "chkWorkMode2", "edtAutomatNumber", true},
    };
    for (const auto& c : cases) {
        for (const TToggleWay way : ToggleWays) {
            SCOPED_TRACE(std::string(c.page->metaObject()->className()) + " " + c.box + " by " + ToggleWayName(way));
            auto* box = c.page->findChild<QCheckBox*>(c.box);
            const QWidget* follower = c.page->findChild<QWidget*>(c.follower);
            ASSERT_TRUE(box && follower);
            // Toggling twice checks both states and leaves the box as it started for the next way.
            for (int i = 0; i < 2; ++i) {
                Toggle(box, way);
                EXPECT_EQ(follower->isEnabled(), box->isChecked() == c.enabledWhenTicked) << box->isChecked();
            }
        }
    }
}

// A keyboard user's re-registration: Enter on every page, arrows in the lists, Tab round the port
// page, Tab to the TCP page's check button and on to "Далее >". Every Enter leads forward, never
// back to a page seen.
TEST(KeyboardTest, ARoadIsWalkedByEnterFromTheFirstPageToTheConfirmation)
{
    emulator::TEmulatorTestInterface::ResetDevices();
    Wizard w;
    w.ToWorkTypePage();
    // The device is registered with OFD, place and email values so that the later pages have data
    // to walk through.
    TRegParams p = SampleRegistration("7707083893", emulator::TEmulatorTestInterface::Device(2)->SerialNumber());
    p.OFDEnabled = true;
    p.OFDServer = "ofd.example.org";
    p.OFDPort = 7777;
    p.OFDUrl = "www.ofd.example.org";
    p.PayPlace = "Магазин";
    p.SenderEmail = "shop@example.org";
    RegisterKKT(p);
    Driver().Disconnect();
    Wizard::OFDTicketDelay(2, 0);
    // Home returns to the first page with the driver disconnected, so the walk starts over by
    // keyboard alone.
    w.Button("btnHome")->click();
    ASSERT_TRUE(w.Shows<TfmConnectDevice>());

    // Page indices already visited; any Enter that returns to one of them fails the test.
    QList<int> seen{w.form->PageIndex()};
    const auto focused = [&w] { return w.form->focusWidget(); };
    // Keys go to the widget that has focus, which must exist and be visible, as a keyboard user
    // would need.
    const auto press = [&](Qt::Key key) {
        QWidget* target = focused();
        ASSERT_NE(target, nullptr) << w.Title().toStdString();
        ASSERT_TRUE(target->isVisible()) << target->objectName().toStdString();
        QTest::keyClick(target, key);
    };
    const auto enter = [&](const char* step, const QString& title) {
        press(Qt::Key_Return);
        ASSERT_EQ(w.Title(), title) << step << ", messages: " << w.dialogs.MessageTexts().join(" | ").toStdString();
        EXPECT_FALSE(seen.contains(w.form->PageIndex())) << step << ": back to a page seen";
        seen << w.form->PageIndex();
    };
    const auto tabTo = [&](QWidget* target) {
        // At most 20 Tabs, so a target that cannot be reached fails instead of looping forever.
        for (int i = 0; i < 20 && focused() != target; ++i)
            press(Qt::Key_Tab);
        ASSERT_EQ(focused(), target);
    };

    EXPECT_EQ(focused(), w.Button("btnNext")) << "a page without inputs offers \"Далее >\"";
    enter("connect", "Выберите тип подключения к ККТ");
    EXPECT_EQ(focused(), w.Child<QListWidget>("listBox"));
    // Round the page as the eye reads it: the password below the list, then the window's buttons,
    // "< Назад" and "Далее >" first.
    QStringList round{focused()->objectName()};
    // Six Tabs go round the page and back to the list: password, the two navigation buttons, Home,
    // Menu, then the list.
    for (int i = 0; i < 6; ++i) {
        press(Qt::Key_Tab);
        round << focused()->objectName();
    }
    EXPECT_EQ(round.join(QLatin1Char(' ')).toStdString(),
        "listBox edtSysAdminPassword btnPrev btnNext btnHome btnMenu listBox");
    // Down moves the list's choice, which here leads to the TCP page.
    press(Qt::Key_Down);
    enter("port type", "Параметры подключения по TCP");
    EXPECT_EQ(focused(), w.Child<QLineEdit>("edtIP")) << "the first input of the page";
    tabTo(w.Button("btnCheckConnection"));
    // Return on the check button runs the connection check, which must enable "Далее >".
    press(Qt::Key_Return);
    ASSERT_TRUE(w.Button("btnNext")->isEnabled()) << w.dialogs.MessageTexts().join(" | ").toStdString();
    tabTo(w.Button("btnNext"));
    enter("TCP", "Выберите тип работы");
    EXPECT_EQ(focused(), w.Child<QListWidget>("listBox"));
    press(Qt::Key_Down);
    enter("work type", "Проверка состояния");
    EXPECT_EQ(focused(), w.Button("btnNext"));
    // The client-type page has the same title as the work-type page; the seen check tells them
    // apart by index.
    enter("status", "Выберите тип работы");
    enter("client type", "Версия ФФД");
    EXPECT_EQ(focused(), w.Child<QComboBox>("cbbFFD"));
    enter("FFD", "Настройки ОФД");
    enter("OFD", "Настройки места установки ККТ");
    EXPECT_EQ(focused(), w.Child<QLineEdit>("edtUser"));
    enter("user", "Введите ИНН и РНМ ККТ");
    enter("INN", "Тип налогообложения и режим работы ККТ");
    enter("work mode", "Регистрация ККТ");
    EXPECT_TRUE(w.Shows<TfmFiscalizationBefore>());
}

// On every page Tab goes down each column as the eye reads it.
TEST(KeyboardTest, TabGoesDownEveryPageAsTheEyeReads)
{
    emulator::TEmulatorTestInterface::ResetDevices();
    Wizard w;
    w.ToWorkTypePage();
    w.ForEachPage([](TParamPage* page) {
        QApplication::processEvents();
        QList<QWidget*> stops;
        // The focus chain is walked once round and every visible, enabled, unproxied widget of
        // this page that takes Tab becomes a stop.
        for (QWidget* at = page->nextInFocusChain(); at != page; at = at->nextInFocusChain())
            if (page->isAncestorOf(at) && at->isVisible() && at->isEnabled() && !at->focusProxy()
                && (at->focusPolicy() & Qt::TabFocus))
                stops << at;
        // Whatever TabStepsUpAColumn reports is shown in the failure message; an empty list
        // passes.
        const QStringList up = TabStepsUpAColumn(stops, page);
        EXPECT_TRUE(up.isEmpty()) << page->metaObject()->className() << ": " << up.join(", ").toStdString();
    });
}

TEST(AccessibilityTest, IconOnlyButtonsAreNamedByTheirTooltips)
{
    Wizard w;
    for (const char* name : {"btnHome", "btnMenu"}) {
        const QPushButton* button = w.Button(name);
        ASSERT_TRUE(button->text().isEmpty()) << name;
        EXPECT_FALSE(button->toolTip().isEmpty()) << name;
        EXPECT_EQ(button->accessibleName(), button->toolTip()) << name;
    }
}

TEST(PageLayoutTest, NoTwoControlsOfAPageShareAGridCell)
{
    Wizard w;
    for (int i = 0; i < w.form->Pages().Count(); ++i) {
        TParamPage* page = w.form->Pages().Items(i);
        for (const QGridLayout* grid : page->findChildren<QGridLayout*>()) {
            QList<QRect> cells;
            for (int item = 0; item < grid->count(); ++item) {
                // Each item's cell range is taken as a rectangle of columns and rows, so spanning
                // items are compared by everything they cover.
                int row = 0, column = 0, rows = 0, columns = 0;
                grid->getItemPosition(item, &row, &column, &rows, &columns);
                const QRect cell(column, row, columns, rows);
                for (const QRect& other : cells)
                    EXPECT_FALSE(cell.intersects(other)) << page->metaObject()->className() << " row " << row;
                cells << cell;
            }
        }
    }
}

// Every page at the window's default size, in each language, over a new device and a registered
// one, with what its show logic writes where the device lets it show: no caption, item or button
// is cut off, and no page makes the window grow.
class PageFitTest : public FreshDevicesTest {
protected:
    // The test's domain is bound for the translations, and the destructor restores Russian so
    // later tests see the default.
    PageFitTest() { BindTranslationDomain(QStringLiteral("Mervalo")); }
    ~PageFitTest() override { UseLanguage(LangRU); }
};

TEST_F(PageFitTest, NothingIsCutOffAtTheDefaultSizeInEitherLanguage)
{
    for (const QString& lang : {LangRU, LangEN})
        for (const bool registered : {false, true}) {
            // Four runs: each language over a new device and over a registered one.
            const QString state = lang + (registered ? QStringLiteral(", registered") : QStringLiteral(", new"));
            emulator::TEmulatorTestInterface::ResetDevices();
            UseLanguage(lang);
            Wizard w;
            QApplication::processEvents();
            // The size right after creation is taken as the default that every page must fit.
            const QSize size = w.form->size();
            const QWidget* site = w.Child<QWidget>("pnlSite");
            w.ToWorkTypePage();
            if (registered) {
                TRegParams p
                    = SampleRegistration("7707083893", emulator::TEmulatorTestInterface::Device(2)->SerialNumber());
                RegisterKKT(p);
                Driver().Disconnect();
                // Clearing FirstTime makes the pages show as they do for an already registered
                // device.
                Controller().RegParams.FirstTime = false;
            }
            w.ForEachPage([&](TParamPage* page) {
                // Back to the default size, which a page that needs more does not let the window take.
                w.form->resize(size);
                QApplication::processEvents();
                const QString where
                    = state + QStringLiteral(": ") + QString::fromLatin1(page->metaObject()->className());
                const QSize need = page->minimumSizeHint();
                // The window must not have grown, and the page's minimum size must fit inside the
                // site panel.
                EXPECT_TRUE(w.form->size() == size && need.width() <= site->width() && need.height() <= site->height())
                    << where.toStdString() << ": the page needs " << SizeText(need) << ", the window "
                    << SizeText(w.form->size()) << ", its default size " << SizeText(size) << " leaves it "
                    << SizeText(site->size());
                ExpectTextsFit(w.form.get(), where);
                // A report is shown unwrapped, as it is printed: its lines are seen whole.
                for (const QPlainTextEdit* memo : page->findChildren<QPlainTextEdit*>()) {
                    // A hidden memo passes; a visible one must have no horizontal scroll, meaning
                    // its widest line fits.
                    EXPECT_TRUE(!memo->isVisible() || memo->horizontalScrollBar()->maximum() == 0)
                        << where.toStdString() << ": " << memo->objectName().toStdString() << " is "
                        << memo->viewport()->width() << " px wide, its lines need more";
                }
            });
        }
}

TEST(ChoicePageLayoutTest, TheLinesOfAChoicePageStartAtItsListsLeftEdge)
{
    emulator::TEmulatorTestInterface::ResetDevices();
    Wizard w;
    w.Next();
    ASSERT_TRUE(w.Shows<TfmSelectPortType>());
    QApplication::processEvents();
    const QWidget* portPage = w.Page<TfmSelectPortType>();
    const auto* ports = w.Child<QListWidget>("listBox");
    // Drawn like the other choice lists: no frame, as wide as its items need.
    EXPECT_EQ(ports->frameShape(), QFrame::NoFrame);
    // Narrower than the page by more than 100 pixels shows the list is sized to its items rather
    // than stretched.
    EXPECT_LT(ports->width(), portPage->width() - 100);
    EXPECT_EQ(LeftOnPage(w.Child<QLabel>("lbl1"), portPage), LeftOnPage(ports, portPage));

    // TCP is chosen and checked so that "Далее >" leads to the work-type page.
    w.ChooseTCP();
    w.Button("btnCheckConnection")->click();
    w.Next();
    ASSERT_TRUE(w.Shows<TfmSelectWorkType>());
    QApplication::processEvents();
    const QWidget* workPage = w.Page<TfmSelectWorkType>();
    const auto* device = w.Child<QLabel>("lblDevice");
    // The device line starts where the list starts and is aligned left within its label.
    EXPECT_EQ(LeftOnPage(device, workPage), LeftOnPage(w.Child<QListWidget>("listBox"), workPage));
    EXPECT_TRUE(device->alignment().testFlag(Qt::AlignLeft));
}

} // namespace
