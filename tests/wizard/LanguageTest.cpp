// The wizard in English: the texts of its pages, its messages, its report and its dates.
#include "WizardFixture.h"
#include "driver/ZelvikView.h"
#include "driver/members/Connection.h"
#include "wizard/OFDTemplate.h"
#include "wizard/fmuReasonCodes.h"
#include "wizard/slip.h"
#include "wizard/steps/fmuCheckStatus.h"
#include "wizard/steps/fmuWorkMode.h"
#include "wizard/untController.h"

#include "common/LangUtils.h"
#include "emulator/commands/EmulatorTestInterface.h"
#include "emulator/model/VirtualDevice.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QRegularExpression>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {
auto Driver() { return driver::TZelvikView<driver::TConnectionMembers>(wizard::GlobalDriver()); }
} // namespace

using namespace wizard;

namespace {

// Counts a text as Russian when it holds any character of the Unicode Cyrillic block U+0400 to
// U+04FF. A text in Latin letters, digits and punctuation passes, and so does an empty text.
bool InRussian(const QString& text)
{
    // The pattern is static, so it is compiled once and then shared by every call.
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    return text.contains(cyrillic);
}

// What a page shows or announces: captions, items, names and hints; not what was typed or read.
QStringList Texts(QWidget* root)
{
    // The root's own title and accessible name are read first, so a text set on the page itself is
    // checked as well as the texts of its children.
    QStringList texts{root->windowTitle(), root->accessibleName()};
    // findChildren searches recursively, so widgets nested inside layouts, group boxes and other
    // containers are all visited.
    for (QWidget* w : root->findChildren<QWidget*>()) {
        // Tooltip and accessible name are taken from each widget whatever its class. Empty ones
        // are added too and pass InRussian.
        texts << w->toolTip() << w->accessibleName();
        // Only the first matching class gives a caption. QAbstractButton covers push buttons and
        // check boxes. A tree gives only its header texts, not its rows, and line edits give
        // nothing, so typed or read values stay out of the check.
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text();
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            texts << group->title();
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
        else if (auto* list = qobject_cast<QListWidget*>(w))
            for (int i = 0; i < list->count(); ++i)
                texts << list->item(i)->text();
        else if (auto* tree = qobject_cast<QTreeWidget*>(w))
            for (int i = 0; i < tree->columnCount(); ++i)
                texts << tree->headerItem()->text(i);
    }
    return texts;
}

// Runs on fresh virtual devices with the interface switched to English for the length of each
// test.
class EnglishTest : public FreshDevicesTest {
protected:
    EnglishTest()
    {
        // Binds the translation domain before switching the language to English.
        BindTranslationDomain(QStringLiteral("Mervalo"));
        UseLanguage(LangEN);
    }
    // The destructor runs even after a failed assertion, so Russian is always restored for the
    // tests that follow, which compare Russian texts.
    ~EnglishTest() override { UseLanguage(LangRU); }
};

TEST_F(EnglishTest, EveryTextOfEveryPageShowsInEnglish)
{
    Wizard w;
    // The wizard is brought to the work-type page before the walk, so the pages have any texts
    // that start-up fills in.
    w.ToWorkTypePage();
    w.ForEachPage([](TParamPage* page) {
        // The device's name and the driver's description of an error are theirs, not the wizard's.
        static const QRegularExpression driverError(QStringLiteral("Error \\d+, [^\\n]*"));
        for (QString text : Texts(page)) {
            // The controller's device name is removed only when one is set, because the device
            // reports it and it may be in any script.
            if (!Controller().KKTName.isEmpty())
                text.remove(Controller().KKTName);
            // Driver errors look like "Error N, description" up to the end of the line. For
            // "Failed\nError -1, text" the removal leaves "Failed\n".
            text.remove(driverError);
            // The page's class name goes into the failure message, so a Russian text can be traced
            // back to its page.
            EXPECT_FALSE(InRussian(text)) << page->metaObject()->className() << ": " << text.toStdString();
        }
    });
    // The navigation buttons belong to the window rather than to any page, so their captions and
    // tooltips are checked separately.
    for (const char* name : {"btnPrev", "btnNext", "btnHome", "btnMenu"})
        for (const QString& text : {w.Button(name)->text(), w.Button(name)->toolTip()})
            EXPECT_FALSE(InRussian(text)) << text.toStdString();
    // The dialog the work-mode page opens, made at the program's start as main() makes it.
    TfmReasonCodes reasonCodes;
    // A fresh TfmReasonCodes is built after the language switch and checked like a page.
    for (const QString& text : Texts(&reasonCodes))
        EXPECT_FALSE(InRussian(text)) << "reason codes: " << text.toStdString();
}

// The settings button opens the virtual KKT's properties dialog, which speaks the wizard's language.
TEST_F(EnglishTest, TheSettingsDialogShowsInEnglish)
{
    Wizard w;
    QStringList texts;
    // The handler stores the texts of the dialog that is shown, so they can be checked after the
    // press returns.
    emulator::TEmulatorTestInterface::Instance().SetDialogHandler([&texts](QDialog& dialog) {
        texts = Texts(&dialog);
        return false;
    });
    w.Press("btnMenu");
    // Without this guard a press that opened no dialog would pass, because the loop below would
    // check nothing.
    ASSERT_FALSE(texts.isEmpty()) << "no dialog was shown";
    for (const QString& text : texts)
        EXPECT_FALSE(InRussian(text)) << text.toStdString();
}

TEST_F(EnglishTest, MessagesAndTheReportAreInEnglishWithTheDateInTheInterfacesWords)
{
    Wizard w;
    w.ToWorkTypePage();
    // The sample registration uses the serial number of virtual device 2, so the storage check
    // runs against that device's unregistered storage.
    TRegParams p = SampleRegistration("7707083893", emulator::TEmulatorTestInterface::Device(2)->SerialNumber());
    p.FirstTime = false; // the device's storage is new: no re-registration
    try {
        // This must throw, since FirstTime is false and the storage was never registered. The
        // whole message is compared, including its CRLF line break.
        CheckFNTakesRegistration(p);
        ADD_FAILURE() << "no refusal";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
            "The KKT cannot be re-registered: the FN is not registered.\r\nNothing was written to the KKT.");
    }
    // Disconnects the global driver after the direct check used it. The report part below needs no
    // device.
    Driver().Disconnect();

    // A system whose own locale writes dates otherwise.
    const QLocale system;
    // The default locale is set to C and the system's locale is kept for restoring at the end, so
    // the date format cannot come from the default locale.
    QLocale::setDefault(QLocale::c());
    const QDateTime when(QDate(2026, 12, 16), QTime(9, 5, 7));
    p.User = "Romashka LLC";
    p.Cashier = "Ivanov";
    p.Address = "Moscow";
    p.OFDName = "OFD";
    p.FirstTime = true;
    p.DateTime = when;
    TSlip slip(40);
    AddRegistrationReport(slip, p, true);
    for (const QString& line : slip.Lines())
        EXPECT_FALSE(InRussian(line)) << line.toStdString();
    // For US English the short date format puts the month first, so 16 December 2026 starts with
    // "12/16".
    const QString english
        = QLocale(QLocale::English, QLocale::UnitedStates).toString(when.date(), QLocale::ShortFormat);
    EXPECT_TRUE(FormatDateTime(when).startsWith(english)) << FormatDateTime(when).toStdString();
    UseLanguage(LangRU);
    // After the switch to Russian the same moment must start with the day-first form "16.12.2026".
    EXPECT_TRUE(FormatDateTime(when).startsWith("16.12.2026")) << FormatDateTime(when).toStdString();
    QLocale::setDefault(system);
}

// Texts made after the pages were built: the re-registration report with its reasons, the work
// mode's refusals and the errors of the OFD template files.
TEST_F(EnglishTest, TheReregistrationReportTheReasonRefusalsAndTheTemplateErrorsAreInEnglish)
{
    // Parameters for a re-registration under FFD 1.2 with both a reason code and an extended
    // reason mask, so the report lists its reasons.
    TRegParams p;
    p.User = "Romashka LLC";
    p.Cashier = "Ivanov";
    p.Address = "Moscow";
    p.OFDName = "OFD";
    p.FFD = ffd12;
    p.ReasonCode = 3;
    p.ReasonCodesEx = 0x80300007u;
    // Each row sets NewFN and names a line that the report must then contain. Both rows also
    // expect the reason 0 line.
    const struct {
        const char* name;
        bool newFN;
        const char* line;
    } rows[] = {
        {"re-registration", false, "Re-registration reason:"},
        {"re-registration with a new storage", true, "  31 [Other reasons]"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        p.NewFN = row.newFN;
        TSlip slip(60);
        // The report is built without a device, straight from p, on a slip 60 characters wide.
        AddRegistrationReport(slip, p, false);
        const QString text = slip.Lines().join('\n');
        EXPECT_TRUE(text.contains(QString::fromUtf8(row.line))) << text.toStdString();
        EXPECT_TRUE(text.contains("  0 [Replacement of the fiscal storage]")) << text.toStdString();
        for (const QString& line : slip.Lines())
            EXPECT_FALSE(InRussian(line)) << line.toStdString();
    }

    // ReasonCodesField must refuse both inputs. The first is 4294967296, one more than the largest
    // 32-bit unsigned value. The second fits in 32 bits and is still expected to be refused.
    for (const char* typed : {"4294967296", "4194304"}) {
        try {
            ReasonCodesField(typed);
            ADD_FAILURE() << typed << ": no refusal";
        } catch (const std::exception& e) {
            EXPECT_FALSE(InRussian(QString::fromUtf8(e.what()))) << e.what();
        }
    }

    QTemporaryDir dir;
    QFile broken(dir.filePath("broken.xml"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The OFDServer tag is never closed, so the file is malformed XML.
    broken.write("<OFDParams><OFDServer>x</OFDParams>");
    broken.close();
    QFile large(dir.filePath("large.xml"));
    // resize makes a file one byte over MaxOFDTemplateBytes without writing any content. It fails
    // on size, not on what it contains.
    ASSERT_TRUE(large.open(QIODevice::WriteOnly) && large.resize(MaxOFDTemplateBytes + 1));
    large.close();
    // The four failures are a missing file, a malformed file, an oversized file and a save into a
    // folder that does not exist.
    const std::function<void()> failures[] = {
        [&] { LoadOFDTemplate(dir.filePath("missing.xml")); },
        [&] { LoadOFDTemplate(dir.filePath("broken.xml")); },
        [&] { LoadOFDTemplate(dir.filePath("large.xml")); },
        [&] { SaveOFDTemplate(dir.filePath("no/such/folder.xml"), {}); },
    };
    for (const auto& fail : failures) {
        try {
            // Each call must throw. The message of the exception it throws must then have no
            // Cyrillic.
            fail();
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            EXPECT_FALSE(InRussian(QString::fromUtf8(e.what()))) << e.what();
        }
    }
}

// The texts of the document left open and of the missing extended reason, which the pages make
// when they find them.
TEST_F(EnglishTest, TheOpenDocumentAndTheMissingReasonAreToldInEnglish)
{
    {
        // The registration document is opened on device 2 while holding its lock. The block ends
        // before the wizard is made, so the lock is released first.
        auto device = emulator::TEmulatorTestInterface::Device(2);
        std::lock_guard guard(device->Lock());
        ASSERT_EQ(device->FNBeginRegistration(0), 0);
    }
    Wizard w;
    w.ToWorkTypePage();
    w.Choose(TRoad::Registration);
    ASSERT_TRUE(w.Shows<TFmCheckStatusBeforeRegistration>());
    const QString status = w.Child<QLabel>("lblOFDStatus")->text();
    // The status must name the open document by its code "(01h)".
    EXPECT_TRUE(status.contains("(01h)")) << status.toStdString();
    EXPECT_FALSE(InRussian(status)) << status.toStdString();

    // The parameters are set directly on the controller: no first registration and FFD 1.2, which
    // together make the extended reason required.
    TRegParams& p = Controller().RegParams;
    p.FirstTime = false;
    p.FFD = ffd12;
    w.form->ShowPage(w.form->Pages().PageIndexByClass(&TfmWorkMode::staticMetaObject));
    // Shows the work-mode page directly and makes it the controller's current page, so Next acts
    // on that page.
    Controller().CurrentPage = w.Page<TfmWorkMode>();
    w.Child<QCheckBox>("chkTax1")->setChecked(true);
    w.Child<QLineEdit>("edtReasonCodes")->setText("0");
    // Clears the earlier dialogs, so exactly the one refusal from this step is counted.
    w.dialogs.Clear();
    w.Next();
    ASSERT_EQ(w.dialogs.MessageTexts().size(), 1);
    EXPECT_FALSE(InRussian(w.dialogs.MessageTexts().front())) << w.dialogs.MessageTexts().front().toStdString();
}

} // namespace
