// The wizard in English: the texts of its pages, its messages, its report and its dates.
#include "WizardFixture.h"
#include "wizard/slip.h"
#include "wizard/untController.h"

#include "common/LangUtils.h"
#include "emulator/commands/EmulatorTestInterface.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QRegularExpression>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace wizard;

namespace {

bool InRussian(const QString& text)
{
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    return text.contains(cyrillic);
}

// What a page shows or announces: captions, items, names and hints; not what was typed or read.
QStringList Texts(QWidget* root)
{
    QStringList texts{root->windowTitle(), root->accessibleName()};
    for (QWidget* w : root->findChildren<QWidget*>()) {
        texts << w->toolTip() << w->accessibleName();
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

class EnglishTest : public FreshDevicesTest {
protected:
    EnglishTest()
    {
        BindTranslationDomain(QStringLiteral("Mervalo"));
        UseLanguage(LangEN);
    }
    ~EnglishTest() override { UseLanguage(LangRU); }
};

TEST_F(EnglishTest, EveryTextOfEveryPageShowsInEnglish)
{
    Wizard w;
    w.ToWorkTypePage();
    for (int i = 0; i < w.form->Pages().Count(); ++i) {
        TParamPage* page = w.form->Pages().Items(i);
        // With what its show logic writes, where the device lets the page show.
        try {
            Controller().CurrentPage = page;
            w.form->ShowPage(i);
        } catch (const std::exception&) {}
        // The device's name and the driver's description of an error are theirs, not the wizard's.
        static const QRegularExpression driverError(QStringLiteral("Error \\d+, [^\\n]*"));
        for (QString text : Texts(page)) {
            if (!Controller().KKTName.isEmpty())
                text.remove(Controller().KKTName);
            text.remove(driverError);
            EXPECT_FALSE(InRussian(text)) << page->metaObject()->className() << ": " << text.toStdString();
        }
    }
    for (const char* name : {"btnPrev", "btnNext", "btnHome", "btnMenu"})
        for (const QString& text : {w.Button(name)->text(), w.Button(name)->toolTip()})
            EXPECT_FALSE(InRussian(text)) << text.toStdString();
}

TEST_F(EnglishTest, MessagesAndTheReportAreInEnglishWithTheDateInTheInterfacesWords)
{
    Wizard w;
    w.ToWorkTypePage();
    TRegParams p = SampleRegistration("7707083893", emulator::TEmulatorTestInterface::Device(2)->SerialNumber());
    p.FirstTime = false; // the device's storage is new: no re-registration
    try {
        CheckFNTakesRegistration(p);
        ADD_FAILURE() << "no refusal";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
            "The KKT cannot be re-registered: the FN is not registered.\r\nNothing was written to the KKT.");
    }
    GlobalDriver().Disconnect();

    // A system whose own locale writes dates otherwise.
    const QLocale system;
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
    const QString english
        = QLocale(QLocale::English, QLocale::UnitedStates).toString(when.date(), QLocale::ShortFormat);
    EXPECT_TRUE(FormatDateTime(when).startsWith(english)) << FormatDateTime(when).toStdString();
    UseLanguage(LangRU);
    EXPECT_TRUE(FormatDateTime(when).startsWith("16.12.2026")) << FormatDateTime(when).toStdString();
    QLocale::setDefault(system);
}

} // namespace
