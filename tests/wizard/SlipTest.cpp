/*
 * Tests the text layout of TSlip: cutting, word wrapping, centring, and label/value pairs, either
 * right-aligned or padded to a second width. It then checks the registration report that
 * AddRegistrationReport writes into a slip: its fixed order, its wrapping on a narrow slip, and
 * the sections that depend on the kind of registration, FFD version and filled fields. Finally it
 * checks helpers: reason and FFD names, the INN check, four-part version comparison and the
 * registration number check. Every case makes its own slip, so nothing carries over between cases.
 */
#include "wizard/slip.h"
#include "wizard/untCheckRNM.h"

#include "common/ReasonCodes.h"
#include "common/RegistrationNumbers.h"

#include <gtest/gtest.h>

using namespace wizard;

namespace {

// Each literal is read as UTF-8, so Cyrillic expected lines compare equal to the QStrings the slip
// produces.
QStringList Lines(std::initializer_list<const char*> lines)
{
    QStringList result;
    for (const char* line : lines)
        result << QString::fromUtf8(line);
    return result;
}

// Plain text is cut every width characters, and empty text adds no line. Centred "abc" in 8 gets
// (8 − 3) / 2 = 2 leading blanks and no trailing ones. Centred text wider than the line is kept
// whole. Width 0 puts one character on each line.
TEST(SlipTest, AddStrCutsPlainTextAndCentresWithoutCutting)
{
    struct Case {
        int width;
        QString text;
        bool centered;
        QStringList lines;
    };
    const Case cases[] = {
        {4, "abcdefghij", false, {"abcd", "efgh", "ij"}},
        {4, "abcd", false, {"abcd"}},
        {4, "", false, {}},
        {8, "abc", true, {"  abc"}},
        {3, "abcdef", true, {"abcdef"}},
        {0, "ab", false, {"a", "b"}},
    };
    for (const Case& c : cases) {
        TSlip slip(c.width);
        slip.AddStr(c.text, c.centered);
        EXPECT_EQ(slip.Lines(), c.lines) << c.width << " " << c.text.toStdString();
    }
}

// Leading blanks are kept ("  5 [Иные" is 9 of 10 characters). A word wider than the line is cut:
// "abcdefghij" at 6 gives "abcdef" and "ghij", and "ghij kl" is 7 > 6, so "kl" moves down. Inner
// double blanks stay when the line fits.
TEST(SlipTest, AddWordsWrapsAtBlanksAndCutsOnlyAWordWiderThanTheLine)
{
    struct Case {
        int width;
        QString text;
        QStringList lines;
    };
    const Case cases[] = {
        {10, "коды причин изменения:", {"коды", "причин", "изменения:"}},
        {10, "  5 [Иные причины]", {"  5 [Иные", "причины]"}},
        {6, "abcdefghij kl", {"abcdef", "ghij", "kl"}},
        {8, "ab  cd", {"ab  cd"}},
        {4, "", {}},
    };
    for (const Case& c : cases) {
        TSlip slip(c.width);
        slip.AddWords(c.text);
        EXPECT_EQ(slip.Lines(), c.lines) << c.width << " " << c.text.toStdString();
    }
}

// The heading is 19 characters, and (80 − 19) / 2 = 30.5 rounds down to 30 leading blanks.
TEST(SlipTest, ReportHeadingCentredAtEighty)
{
    TSlip slip(80);
    slip.AddStr(QStringLiteral("ОТЧЕТ О РЕГИСТРАЦИИ"), true);
    ASSERT_EQ(slip.Lines().size(), 1);
    EXPECT_EQ(slip.Lines()[0], QString(30, ' ') + QStringLiteral("ОТЧЕТ О РЕГИСТРАЦИИ"));
}

// Right-aligned at width 10, "AB" and "12" are pushed apart with 6 blanks. A pair that does not
// fit puts the label, one blank and as much of the value as fits, then the rest below.
// Left-aligned pads the label to width2 and adds ": ". A label longer than width2 gets no padding,
// and a long value is not wrapped, even past the slip width.
TEST(SlipTest, PairsRightAlignedWrapAndLeftAlignedPadTheLabel)
{
    struct Case {
        bool rightAligned;
        int width2;
        QString label;
        QString value;
        QStringList lines;
    };
    const Case cases[] = {
        {true, 0, "ABCDEFG", "12345", {"ABCDEFG 12", "345"}},
        {true, 0, "AB", "12", {"AB      12"}},
        {true, 0, "ABCDE", "12345", {"ABCDE 1234", "5"}},
        {false, 5, "AB", "x", {"AB   : x"}},
        {false, 5, "ABCDEFG", "xyz", {"ABCDEFG: xyz"}},
        {false, 3, "AB", "a value far longer than the width", {"AB : a value far longer than the width"}},
    };
    for (const Case& c : cases) {
        TSlip slip(10);
        slip.SetRightAligned(c.rightAligned);
        slip.SetWidth2(c.width2);
        slip.AddPair(c.label, c.value);
        EXPECT_EQ(slip.Lines(), c.lines) << c.label.toStdString();
    }
}

// A re-registration with the FN kept, FFD 1.2 and reason 3. Extended reasons set bits 0, 25 and
// 31; the expected report lists 0 and 31 only. Tax systems set bits 0 and 1, and work modes set
// bit 2 of the first byte and bit 4 of the extended one, each printed as its own line.
TRegParams ReRegistrationParams()
{
    TRegParams p;
    p.FirstTime = false;
    p.NewFN = false;
    p.RNM = "0000000001045587";
    p.KKTSerial = "0000000000000001";
    p.FNSerial = "9999078900001234";
    p.User = "ООО Ромашка";
    p.INN = "123456789047";
    p.Cashier = "Иванов, кассир";
    p.CashierINN = "1234567894";
    p.Address = "Москва";
    p.PayPlace = "Магазин";
    p.SenderEmail = "shop@example.org";
    p.TaxOfficeURL = "www.nalog.gov.ru";
    p.FFD = ffd12;
    p.ReasonCode = 3;
    p.ReasonCodesEx = 0x80000001u | (1u << 25);
    p.OFDName = "ОФД";
    p.OFDINN = "7704358518";
    p.OFDServer = "ofd.example.org";
    p.OFDPort = 7777;
    p.ServerKM = "km.example.org";
    p.PortKM = 8888;
    p.TaxSystem = 0b000011;
    p.WorkMode = 0b00000100;
    p.WorkModeEx = 0b00010000;
    p.AutomatNumber = "42";
    p.Agent = 0;
    return p;
}

// With width2 10, "РНМ ККТ:" (8 characters) gets 2 blanks before ": ". Labels of 10 or more
// characters, such as "Сервер ОФД:", get ": " right after them.
TEST(SlipTest, RegistrationReportInItsFixedOrder)
{
    TSlip slip(80);
    slip.SetWidth2(10);
    AddRegistrationReport(slip, ReRegistrationParams(), false);
    EXPECT_EQ(slip.Lines(),
        Lines({
            "РНМ ККТ:  : 0000000001045587",
            "ЗН ККТ:   : 0000000000000001",
            "ЗН ФН:    : 9999078900001234",
            "Пользователь:: ООО Ромашка",
            "ИНН пользователя:: 123456789047",
            "Кассир:   : Иванов, кассир",
            "ИНН кассира:: 1234567894",
            "Адрес расчета:: Москва",
            "Место расчета:: Магазин",
            "E-mail отправит.:: shop@example.org",
            "Сайт налог. органа:: www.nalog.gov.ru",
            "Версия ФФД:: ФФД 1.2",
            "Причина перерегистр.:: Изменение реквизитов",
            "Расширенные коды причин изменения сведений о ККТ:",
            "  0 [Замена фискального накопителя]",
            "  31 [Иные причины]",
            "Имя ОФД:  : ОФД",
            "ИНН ОФД:  : 7704358518",
            "Сервер ОФД:: ofd.example.org",
            "Порт ОФД: : 7777",
            "Сервер КМ:: km.example.org",
            "Порт КМ:  : 8888",
            "Системы налогообложения",
            " [ОСН]",
            " [УСН доход]",
            "Режим работы",
            " [Автоматический режим]",
            " Номер автомата: 42",
            " [Торговля маркированными товарами]",
            "Признак агента",
            " Нет",
        }));
}

// The width of a 48-character printer: the extended-reasons heading wraps between words.
TEST(SlipTest, OnANarrowSlipTheExtendedReasonsWrapBetweenWords)
{
    // The wrap happens with right alignment on, and the heading's last word "ККТ:" goes to a line
    // of its own. Every line is checked to stay within 48.
    TSlip slip(48);
    slip.SetRightAligned(true);
    AddRegistrationReport(slip, ReRegistrationParams(), false);
    const QStringList lines = slip.Lines();
    const qsizetype heading = lines.indexOf("Расширенные коды причин изменения сведений о");
    ASSERT_GE(heading, 0) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.value(heading + 1), "ККТ:");
    EXPECT_EQ(lines.value(heading + 2), "  0 [Замена фискального накопителя]");
    for (const QString& line : lines)
        EXPECT_LE(line.size(), 48) << line.toStdString();
}

// Expected per kind: a first registration has no reason lines and a new FN none either. Extended
// reason codes appear for FFD 1.1 and 1.2 with the FN kept, but not for 1.05. The KM server lines
// appear only for FFD 1.2. The cashier INN and OFD site lines appear only when filled. Agent
// 0b0100101 sets bits 0, 2 and 5, giving three agent lines in place of " Нет".
TEST(SlipTest, ReportSectionsFollowTheKindOfRegistration)
{
    struct Case {
        const char* name;
        bool firstTime;
        bool newFN;
        int ffd;
        QString cashierINN;
        QString ofdUrl;
        quint8 agent;
        QStringList present;
        QStringList absent;
    };
    const Case cases[] = {
        {"new device, FFD 1.2", true, false, ffd12, "", "", 0, {"Сервер КМ:", "Порт КМ:"},
            {"Причина перерегистр.:", "Расширенные коды", "ИНН кассира:", "Сайт ОФД:"}},
        {"replaced FN, FFD 1.05", false, true, ffd105, "1234567894", "ofd.ru", 0b0100101,
            {"ИНН кассира:", "Сайт ОФД:", " [Банк. плат. агент]", " [Плат. агент]", " [Комиссионер]"},
            {"Причина перерегистр.:", "Расширенные коды", "Сервер КМ:", " Нет"}},
        {"kept FN, FFD 1.1", false, false, ffd11, "", "", 0, {"Причина перерегистр.:", "Расширенные коды", " Нет"},
            {"Сервер КМ:"}},
        {"kept FN, FFD 1.05", false, false, ffd105, "", "", 0, {"Причина перерегистр.:"},
            {"Расширенные коды", "Сервер КМ:"}},
    };
    for (const Case& c : cases) {
        TRegParams p = ReRegistrationParams();
        p.FirstTime = c.firstTime;
        p.NewFN = c.newFN;
        p.FFD = c.ffd;
        p.CashierINN = c.cashierINN;
        p.OFDUrl = c.ofdUrl;
        p.Agent = c.agent;
        TSlip slip(80);
        // With every label padded to 24 the layout is regular, and the checks look only for
        // substrings.
        slip.SetWidth2(24);
        AddRegistrationReport(slip, p, false);
        const QString text = slip.Lines().join('\n');
        for (const QString& part : c.present)
            EXPECT_TRUE(text.contains(part)) << c.name << ": " << part.toStdString();
        for (const QString& part : c.absent)
            EXPECT_FALSE(text.contains(part)) << c.name << ": " << part.toStdString();
    }
}

TEST(SlipTest, DocumentDataOpensTheReport)
{
    TRegParams p = ReRegistrationParams();
    p.DateTime = QDateTime(QDate(2026, 3, 1), QTime(9, 5, 7));
    p.DocNumber = 12;
    p.FiscalSign = "3826323570";
    TSlip slip(40);
    slip.SetRightAligned(true);
    // The last argument adds the document data. The centred heading comes first with (40 − 19) / 2
    // = 10 blanks, then date, document number and fiscal sign. After them come the same lines as
    // without it.
    AddRegistrationReport(slip, p, true);
    ASSERT_GE(slip.Lines().size(), 5);
    EXPECT_EQ(slip.Lines()[0], QString(10, ' ') + QStringLiteral("ОТЧЕТ О РЕГИСТРАЦИИ"));
    EXPECT_TRUE(slip.Lines()[1].startsWith(QStringLiteral("Дата, Время:")));
    EXPECT_TRUE(slip.Lines()[1].endsWith(QStringLiteral("09:05:07"))) << slip.Lines()[1].toStdString();
    // Right-aligned to 40: "Номер ФД:" is 9 characters and "12" is 2, so 29 blanks lie between
    // them.
    EXPECT_EQ(slip.Lines()[2], QStringLiteral("Номер ФД:") + QString(40 - 9 - 2, ' ') + "12");
    EXPECT_EQ(slip.Lines()[3], QStringLiteral("ФПД:") + QString(40 - 4 - 10, ' ') + "3826323570");
    EXPECT_TRUE(slip.Lines()[4].startsWith(QStringLiteral("РНМ ККТ:")));
}

TEST(SlipTest, NamesOfReasonsAndFFDVersions)
{
    // Codes without a name, here reason 0 and 255, FFD 255 and extended 22 and 30, give an empty
    // string and not a placeholder.
    EXPECT_EQ(ReasonCodeName(1), QStringLiteral("Замена ФН"));
    EXPECT_EQ(ReasonCodeName(4), QStringLiteral("Изменение настроек ККТ"));
    EXPECT_EQ(ReasonCodeName(0), QString());
    EXPECT_EQ(ReasonCodeName(255), QString());
    EXPECT_EQ(FFDName(0), QStringLiteral("ФФД 1.0 beta"));
    EXPECT_EQ(FFDName(4), QStringLiteral("ФФД 1.2"));
    EXPECT_EQ(FFDName(255), QString());
    EXPECT_EQ(ReasonCodeExName(21), QStringLiteral("Изменение версии ФФД"));
    EXPECT_EQ(ReasonCodeExName(22), QString());
    EXPECT_EQ(ReasonCodeExName(30), QString());
}

// Only strings of exactly 10 or 12 digits with matching check digits pass. A leading blank, a
// letter, 9 or 11 digits and the empty string fail.
TEST(SlipTest, TaxpayerNumberCheck)
{
    struct Case {
        const char* inn;
        bool valid;
    };
    const Case cases[] = {
        {"1234567894", true},
        {"123456789047", true},
        {"7704358518", true},
        {"1234567890", false},
        {"123456789054", false}, // 12th digit right, 11th wrong
        {"123456789048", false},
        {"12345678904", false},
        {"123456789", false},
        {"", false},
        {"12345678a4", false},
        {" 1234567894", false},
        {"12345678904x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidINN(QString::fromUtf8(c.inn)), c.valid) << c.inn;
}

// Parts are compared in order from the first, and the first difference decides −1 or 1. 0xFFFFFFFF
// beating 1 shows the parts are compared as unsigned.
TEST(SlipTest, VersionComparison)
{
    struct Case {
        quint32 a[4];
        quint32 b[4];
        int result;
    };
    const Case cases[] = {
        {{4, 13, 0, 594}, {4, 13, 0, 594}, 0},
        {{4, 13, 0, 593}, {4, 13, 0, 594}, -1},
        {{4, 14, 0, 0}, {4, 13, 0, 594}, 1},
        {{5, 0, 0, 0}, {4, 99, 99, 999}, 1},
        {{4, 13, 1, 0}, {4, 13, 0, 594}, 1},
        {{0xFFFFFFFFu, 0, 0, 0}, {1, 0, 0, 0}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareVersion(c.a[0], c.a[1], c.a[2], c.a[3], c.b[0], c.b[1], c.b[2], c.b[3]), c.result);
}

// The number is checked against the INN and the serial: one changed digit in any of them, a
// 15-digit number or an empty one all fail. A number made by GenerateRNM from a 13-digit INN and a
// 25-character serial still passes the check.
TEST(SlipTest, RegistrationNumberCheck)
{
    EXPECT_TRUE(CheckRNM("0000000001045587", "123456789012", "1"));
    EXPECT_FALSE(CheckRNM("0000000001045588", "123456789012", "1"));
    EXPECT_FALSE(CheckRNM("0000000001045587", "123456789013", "1"));
    EXPECT_FALSE(CheckRNM("000000000104558", "123456789012", "1"));
    EXPECT_FALSE(CheckRNM("", "123456789012", "1"));
    // Over-long parts: a number generated elsewhere from them passes the check.
    const QString longSerial = "1234567890123456789012345";
    const QString longINN = "1234567890123";
    const QString generated = GenerateRNM("77", longINN, longSerial);
    EXPECT_TRUE(CheckRNM(generated, longINN, longSerial));
}

} // namespace
