// The parameter pages' checks and prefills: OFD settings with templates, user requisites, INN.
#include "WizardFixture.h"
#include "driver/ZelvikView.h"
#include "driver/members/Connection.h"
#include "wizard/OFDTemplate.h"
#include "wizard/steps/fmuINN.h"
#include "wizard/steps/fmuOFDParams.h"
#include "wizard/steps/fmuUserParams.h"
#include "wizard/steps/fmuWorkMode.h"
#include "wizard/steps/fmuFiscalizationBefore.h"
#include "wizard/untController.h"

#include "emulator/commands/EmulatorTestInterface.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Views the wizard's global driver through its connection members. The tests below use it only to
// disconnect after registering the device.
auto Driver() { return driver::TZelvikView<driver::TConnectionMembers>(wizard::GlobalDriver()); }
} // namespace

using namespace wizard;
using emulator::TEmulatorTestInterface;

namespace {

// Fixture for parameter-page tests. It shows a page directly by class, fills its edits, and reads
// what "Далее >" refused.
class ParameterPagesTest : public WizardTest {
protected:
    // Shows the page with the parameters of a new registration over the TCP-connected device.
    template <typename TPage> void Show(int ffd, bool ofdEnabled = true)
    {
        // The wizard is first taken to the work-type page, so that a device is connected.
        w.ToWorkTypePage();
        TRegParams& p = Controller().RegParams;
        p.FirstTime = true;
        p.FFD = ffd;
        p.OFDEnabled = ofdEnabled;
        // RegParams are set before the page is shown, so the page's show reads them. The
        // enabled-state checks in the template test rely on this.
        w.form->ShowPage(w.form->Pages().PageIndexByClass(&TPage::staticMetaObject));
        // CurrentPage is set so that w.Next acts on this page.
        Controller().CurrentPage = w.Page<TPage>();
    }
    QLineEdit* Edit(const char* name) const { return w.Child<QLineEdit>(name); }
    // Each text is a UTF-8 literal converted into the edit named by its object name.
    void Fill(const std::initializer_list<std::pair<const char*, const char*>>& values)
    {
        for (const auto& [name, text] : values)
            Edit(name)->setText(QString::fromUtf8(text));
    }
    // The error box of "Далее >" after the edits were filled; empty when it passed.
    QString Refusal()
    {
        w.dialogs.Clear();
        w.Next();
        // Only the first Critical box counts. Questions asked on the way are skipped, so a
        // question alone yields an empty result.
        for (const auto& shown : w.dialogs.Log())
            if (shown.Icon == QMessageBox::Critical)
                return shown.Text;
        return {};
    }
};

TEST_F(ParameterPagesTest, OFDSettingsAreCheckedInTheirOrder)
{
    // With OFD enabled at FFD 1.2, the server edits start enabled.
    Show<TfmOFDParams>(ffd12);
    EXPECT_TRUE(Edit("edtServerKM")->isEnabled());
    EXPECT_TRUE(Edit("edtOFDServer")->isEnabled());
    const std::initializer_list<std::pair<const char*, const char*>> valid
        = {{"edtOFDServer", "ofd.example.org"}, {"edtOFDPort", "7777"}, {"edtOFDName", "ОФД"},
            {"edtOFDUrl", "www.ofd.example.org"}, {"edtINNOFD", "7704358518"}, {"edtTaxOfficeURL", "www.nalog.gov.ru"},
            {"edtServerKM", "km.example.org"}, {"edtPortKM", "8888"}, {"edtSenderEmail", "shop@example.org"}};
    const struct {
        const char* edit;
        QString text;
        const char* refusal;
    } cases[] = {
        {"edtOFDServer", "", "Введите значение \"Сервер ОФД\"!"},
        {"edtOFDPort", "99999", "Поле \"Порт сервера ОФД\": допустимы числа от 1 до 65535"},
        {"edtOFDPort", "0", "Поле \"Порт сервера ОФД\": допустимы числа от 1 до 65535"},
        {"edtPortKM", "65536", "Поле \"Порт сервера KM\": допустимы числа от 1 до 65535"},
        // The device's table holds 64 characters of each.
        {"edtOFDServer", QString(65, 's'), "Поле \"Сервер ОФД\": не более 64 символов"},
        {"edtOFDName", QString(65, 'N'), "Поле \"Имя ОФД\": не более 64 символов"},
        {"edtOFDName", "", "Введите значение \"Имя ОФД\"!"},
        {"edtServerKM", "", "Введите значение \"Сервер KM\"!"},
        {"edtSenderEmail", "@example.org", "Введен некорректный E-mail отправителя"},
        {"edtSenderEmail", "shop@", "Введен некорректный E-mail отправителя"},
        {"edtINNOFD", "7704358519", "ИНН ОФД не валидный!"},
        {"edtINNOFD", "77043585a8", "ИНН ОФД не валидный!"},
    };
    // Each case breaks one field of a fully valid form, so only that field's check can refuse.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        // Refilling the valid values undoes the field the previous case broke.
        Fill(valid);
        Edit(c.edit)->setText(c.text);
        EXPECT_EQ(Refusal(), QString::fromUtf8(c.refusal));
        EXPECT_TRUE(w.Shows<TfmOFDParams>());
    }
    Fill(valid);
    Edit("edtTaxOfficeURL")->setText("nalog.example.org");
    // The scripted answer to the question leads to this refusal. The question itself is the first
    // logged dialog.
    EXPECT_EQ(Refusal(), "Исправьте URL налогового органа"); // the question's default is Cancel
    EXPECT_EQ(
        w.dialogs.Log().front().Text, "URL налогового органа отличается от \r\n\"www.nalog.gov.ru\"\r\nПродолжить?");
    // After this answer the same form passes.
    w.dialogs.AnswerMessage(QMessageBox::Ok);
    EXPECT_EQ(Refusal(), "");
    // Ports are stored as numbers parsed from the edits, and the accepted tax-office URL is kept
    // as typed.
    const TRegParams& p = Controller().RegParams;
    EXPECT_EQ(p.TaxOfficeURL, "nalog.example.org");
    EXPECT_EQ(p.PortKM, 8888);
    EXPECT_EQ(p.OFDPort, 7777);
}

TEST_F(ParameterPagesTest, TemplatesAreOfferedAndTheFirstEntryRestoresTheDevicesValues)
{
    const QString folder = OFDTemplatesFolder();
    // The third value of the template is the OFD name, as the name check after choosing index 2
    // shows.
    TOFDTemplate other{"a.example.org", "1", "Другой", "a", "1", "t", "", "", "x@y"};
    TOFDTemplate preferred = other;
    preferred.OFDName = "Zorten";
    SaveOFDTemplate(QDir(folder).filePath("A other.xml"), other);
    SaveOFDTemplate(QDir(folder).filePath("Zorten (ОФД-Z).xml"), preferred);
    // OFD disabled at FFD 1.05 leaves the server edits disabled.
    Show<TfmOFDParams>(ffd105, false);
    auto* list = w.Child<QComboBox>("cbTemplate");
    // The list holds the placeholder entry plus one entry per saved template. The template saved
    // second sits at index 1 and the other at index 2.
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemText(0), "--Выбрать шаблон--");
    EXPECT_EQ(list->itemText(1), "Zorten (ОФД-Z)");
    EXPECT_FALSE(Edit("edtOFDServer")->isEnabled());
    EXPECT_FALSE(Edit("edtServerKM")->isEnabled());
    // The name the page read from the device, kept so the test can check that the placeholder
    // restores it.
    const QString deviceName = Edit("edtOFDName")->text();

    list->setCurrentIndex(2);
    EXPECT_EQ(Edit("edtOFDName")->text(), "Другой");
    // Choosing the placeholder again restores the device's values, including an empty server name.
    list->setCurrentIndex(0);
    EXPECT_EQ(Edit("edtOFDName")->text(), deviceName);
    EXPECT_TRUE(Edit("edtOFDServer")->text().isEmpty());
}

TEST_F(ParameterPagesTest, UserRequisitesAndTheirQuestions)
{
    Show<TfmUserParams>(ffd105);
    const struct {
        const char* user;
        const char* address;
        const char* place;
        const char* email;
        const char* cashierINN;
        const char* refusal;
    } cases[] = {
        {"", "Москва", "Зал", "a@b", "", "Введите значение \"Наименование организации\"!"},
        {"ООО", "", "Зал", "a@b", "", "Введите значение \"Адрес организации\"!"},
        {"ООО", "", "", "a@b", "", ""}, // neither address nor place
        {"ООО", "Москва", "Зал", "", "", "Введите значение \"E-mail отправителя\"!"},
        {"ООО", "Москва", "Зал", "ab", "", "Введен некорректный E-mail отправителя"},
        {"ООО", "Москва", "Зал", "a@b", "500100732258", "Введен невалидный \"ИНН кассира\" !"},
        {"ООО", "Москва", "Зал", "a@b", "50010073225a", "Введен невалидный \"ИНН кассира\" !"},
        {"ООО", "Москва", "Зал", "a@b", "500100732259", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        // The page is reshown for every case, because a passing case moves the wizard on.
        w.form->ShowPage(w.form->Pages().PageIndexByClass(&TfmUserParams::staticMetaObject));
        Controller().CurrentPage = w.Page<TfmUserParams>();
        Fill({{"edtUser", c.user}, {"edtOperator", "Иванов"}, {"edtAddress", c.address}, {"edtPaymentPlace", c.place},
            {"edtSenderEmail", c.email}, {"edtCashierINN", c.cashierINN}});
        EXPECT_EQ(Refusal(), QString::fromUtf8(c.refusal));
    }
    // A name longer than the device's table holds is refused on the page.
    w.form->ShowPage(w.form->Pages().PageIndexByClass(&TfmUserParams::staticMetaObject));
    Controller().CurrentPage = w.Page<TfmUserParams>();
    Fill({{"edtUser", "ООО"}, {"edtAddress", "Москва"}, {"edtPaymentPlace", "Зал"}, {"edtSenderEmail", "a@b"},
        {"edtCashierINN", ""}});
    // 65 copies of one Cyrillic letter, one more than the device's table holds.
    Edit("edtOperator")->setText(QString(65, QChar(0x0418)));
    EXPECT_EQ(Refusal().toStdString(), "Поле \"Имя оператора\": не более 64 символов");
    Edit("edtOperator")->setText("Иванов");
    // An address without a place asks; OK goes on without one.
    w.form->ShowPage(w.form->Pages().PageIndexByClass(&TfmUserParams::staticMetaObject));
    Controller().CurrentPage = w.Page<TfmUserParams>();
    Fill({{"edtUser", "ООО"}, {"edtAddress", "Москва"}, {"edtPaymentPlace", ""}, {"edtSenderEmail", "a@b"},
        {"edtCashierINN", ""}});
    EXPECT_EQ(Refusal(), "");
    EXPECT_EQ(w.dialogs.Log().front().Text, "Не введено место расчета\r\nПродолжить?\r\n");
    EXPECT_TRUE(w.Shows<TfmINN>());
}

TEST_F(ParameterPagesTest, TheINNPageChecksTheNumbersAndAsksOnAForeignRNM)
{
    // The client kind is set before the page is shown, so the page shows with it.
    Controller().Yur = false;
    Show<TfmINN>(ffd105);
    EXPECT_EQ(Edit("edtINN")->maxLength(), 12);
    const struct {
        const char* inn;
        const char* rnm;
        const char* refusal;
    } cases[] = {
        {"7707083894", "1", "Введен некорректный ИНН!"}, {"77070838931", "1", "Введен некорректный ИНН!"},
        {"7707083893", "", "Введите РНМ!"},
        {"7707083893", "0000000001045587", ""}, // a foreign number asks, Cancel stops silently
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        Fill({{"edtINN", c.inn}, {"edtRNM", c.rnm}});
        w.dialogs.Clear();
        w.Next();
        EXPECT_TRUE(w.Shows<TfmINN>());
        // A non-empty expected text means a Critical refusal. An empty one means only the RNM
        // question was asked.
        if (*c.refusal) {
            EXPECT_EQ(w.dialogs.MessageTexts(), QStringList{QString::fromUtf8(c.refusal)});
        } else {
            EXPECT_EQ(w.dialogs.MessageTexts(),
                QStringList{"Введен некорректный РНМ для данной ККТ\r\nВсе равно продолжить?"});
        }
    }
    // The last case has already filled the form, so answering the question this time lets Next
    // pass and store the INN.
    w.dialogs.AnswerMessage(QMessageBox::Ok);
    w.Next();
    EXPECT_FALSE(w.Shows<TfmINN>());
    EXPECT_EQ(Controller().RegParams.INN, "7707083893");
}

// Every typed digit stays in the edit; a legal entity's INN longer than 10 digits is refused saying
// so; with a new storage the user may change to a sole proprietor with 12 digits.
TEST_F(ParameterPagesTest, TheINNPageKeepsEveryTypedDigitAndNamesALegalEntitysLongerINN)
{
    w.ToWorkTypePage();
    // The emulated device is registered first, so the INN page can compare against its
    // registration. The driver is then disconnected.
    RegisterKKT(SampleRegistration("7707083893", TEmulatorTestInterface::Device(2)->SerialNumber()));
    Driver().Disconnect();
    const struct {
        const char* name;
        bool firstTime;
        bool yur;
        QString typed;
        QString refusal;
    } cases[] = {
        {"new, legal entity, 12 digits", true, true, "770000000935",
            "ИНН юридического лица состоит из 10 цифр, введено 12"},
        {"new storage, entrepreneur, 12 digits", false, false, "500100732259", "Введите РНМ!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TRegParams& p = Controller().RegParams;
        p.FirstTime = c.firstTime;
        p.NewFN = !c.firstTime;
        p.FFD = ffd105;
        Controller().Yur = c.yur;
        w.form->ShowPage(w.form->Pages().PageIndexByClass(&TfmINN::staticMetaObject));
        Controller().CurrentPage = w.Page<TfmINN>();
        EXPECT_EQ(Controller().Yur, c.yur) << "the chosen kind stays";
        Edit("edtINN")->clear();
        Edit("edtRNM")->clear();
        // Typing key by key, not setText, passes each digit through the edit's input rules, yet
        // all 12 typed digits must stay.
        QTest::keyClicks(Edit("edtINN"), c.typed);
        EXPECT_EQ(Edit("edtINN")->text(), c.typed);
        EXPECT_EQ(Refusal(), c.refusal);
        EXPECT_TRUE(w.Shows<TfmINN>());
        // Leaving to page 0 between cases lets the next case show the INN page afresh.
        w.form->ShowPage(0);
    }
}

// A sole proprietor's registered device re-registered after the client type "Юридическое лицо".
TEST_F(ParameterPagesTest, AReregistrationShowsTheDevicesINNWholeWhateverTheClientType)
{
    const QString inn = "500100732259";
    w.ToWorkTypePage();
    RegisterKKT(SampleRegistration(inn, TEmulatorTestInterface::Device(2)->SerialNumber()));
    Driver().Disconnect();
    TRegParams& p = Controller().RegParams;
    p.FirstTime = false;
    p.NewFN = false;
    p.FFD = ffd105;
    Controller().Yur = true;
    // A reregistration, meaning neither a first registration nor a new storage, shows the INN page
    // with the device's own INN.
    w.form->ShowPage(w.form->Pages().PageIndexByClass(&TfmINN::staticMetaObject));
    Controller().CurrentPage = w.Page<TfmINN>();
    EXPECT_EQ(Edit("edtINN")->text(), inn);
    EXPECT_FALSE(Edit("edtINN")->isEnabled());
    // The device's 12-digit INN turns the client kind to sole proprietor, even though a legal
    // entity was chosen before.
    EXPECT_FALSE(Controller().Yur);
    EXPECT_EQ(Refusal(), "");
    EXPECT_FALSE(w.Shows<TfmINN>());
    EXPECT_EQ(p.INN, inn);
}

} // namespace

namespace {

// A typed reason mask goes to the device as it is, or not at all: a number beyond 32 bits, or a
// bit that names no reason, is refused naming the field.
TEST_F(ParameterPagesTest, TheTypedReasonMaskIsRefusedBeyond32BitsAndOnBitsWithoutAReason)
{
    w.ToWorkTypePage();
    const struct {
        const char* typed;
        const char* refusal;
        quint32 stored;
    } cases[] = {
        {"4294967297", "Поле \"Расширенные коды причин\": допустимы числа от 0 до 4294967295", 0},
        {"18446744073709551617", "Поле \"Расширенные коды причин\": допустимы числа от 0 до 4294967295", 0},
        {"4194304", "Поле \"Расширенные коды причин\": нет причин с номерами 23", 0},
        {"1077936128", "Поле \"Расширенные коды причин\": нет причин с номерами 23, 31", 0},
        {"2147483649", "", 0x80000001u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TRegParams& p = Controller().RegParams;
        p.FirstTime = false;
        p.NewFN = false;
        p.FFD = ffd12;
        // The stored mask is zeroed first, so a refused case is seen to store nothing.
        p.ReasonCodesEx = 0;
        w.form->ShowPage(w.form->Pages().PageIndexByClass(&TfmWorkMode::staticMetaObject));
        Controller().CurrentPage = w.Page<TfmWorkMode>();
        w.Child<QCheckBox>("chkTax1")->setChecked(true);
        Edit("edtReasonCodes")->setText(c.typed);
        EXPECT_EQ(Refusal().toStdString(), c.refusal);
        EXPECT_EQ(Controller().RegParams.ReasonCodesEx, c.stored);
        // Of these cases only the accepted one stores a non-zero mask, and only it moves on to the
        // next step.
        EXPECT_EQ(w.Shows<TfmFiscalizationBefore>(), c.stored != 0);
    }
}

// The work modes' captions wrap beside their boxes: a click on one ticks its box, a box left out
// of the choice leaves its caption disabled too, and each box is announced by its caption.
TEST_F(ParameterPagesTest, AWorkModeCaptionTicksItsBoxAndFollowsItsState)
{
    Show<TfmWorkMode>(ffd12);
    auto* tax = w.Child<QCheckBox>("chkTax2");
    auto* taxCaption = w.Child<QLabel>("lblchkTax2");
    ASSERT_TRUE(tax->isEnabled());
    EXPECT_EQ(tax->accessibleName(), taxCaption->text());
    // Each caption is a label named "lbl" plus its box's name, with the box as its buddy. Two
    // clicks on the caption toggle the box and then restore it.
    EXPECT_EQ(taxCaption->buddy(), tax);
    const bool ticked = tax->isChecked();
    QTest::mouseClick(taxCaption, Qt::LeftButton);
    EXPECT_EQ(tax->isChecked(), !ticked);
    QTest::mouseClick(taxCaption, Qt::LeftButton);
    EXPECT_EQ(tax->isChecked(), ticked);

    // The agent sign is FFD 1.05's only.
    auto* agent = w.Child<QCheckBox>("chkAgent0");
    auto* agentCaption = w.Child<QLabel>("lblchkAgent0");
    // At FFD 1.2 the agent box is disabled and its caption follows. A click on the caption changes
    // nothing, and enabling the box enables the caption again.
    ASSERT_FALSE(agent->isEnabled());
    EXPECT_FALSE(agentCaption->isEnabled());
    const bool agentTicked = agent->isChecked();
    QTest::mouseClick(agentCaption, Qt::LeftButton);
    EXPECT_EQ(agent->isChecked(), agentTicked);
    agent->setEnabled(true);
    EXPECT_TRUE(agentCaption->isEnabled());
}

// A text outside the device's code page is refused on the page that takes it, naming the field.
TEST_F(ParameterPagesTest, ATextOutsideTheDevicesCodePageIsRefusedOnItsPage)
{
    Show<TfmUserParams>(ffd105);
    Fill({{"edtUser", "ООО"}, {"edtOperator", "Иванов"}, {"edtAddress", "Москва"}, {"edtPaymentPlace", "Зал ✓ 1"},
        {"edtSenderEmail", "a@b"}, {"edtCashierINN", ""}});
    // The check mark is outside the device's code page. The refusal names the field and the
    // offending character, and the wizard stays on the page.
    EXPECT_EQ(Refusal().toStdString(), "Поле \"Место расчетов\": символ \"✓\" не может быть записан в ККТ");
    EXPECT_TRUE(w.Shows<TfmUserParams>());
    // "№" is accepted, and the wizard then moves on to the INN step.
    Edit("edtPaymentPlace")->setText("Зал № 1");
    EXPECT_EQ(Refusal().toStdString(), "");
    EXPECT_TRUE(w.Shows<TfmINN>());
}

} // namespace
