// The customer's parameter and report files, the OFD template files, and customer mode through
// the real window.
#include "WizardFixture.h"
#include "driver/ZelvikView.h"
#include "driver/members/Connection.h"
#include "wizard/OFDTemplate.h"
#include "wizard/Z8File.h"
#include "wizard/steps/fmuFiscalizationBefore.h"
#include "wizard/steps/fmuFiscalizationInfo.h"
#include "wizard/steps/fmuKKTParamsZ8.h"
#include "wizard/steps/fmuOpenRegParamsZ8.h"
#include "wizard/steps/fmuRegParamsZ8.h"
#include "wizard/untController.h"

#include "common/FileUtils.h"
#include "common/StringUtils.h"
#include "common/RegistrationNumbers.h"
#include "emulator/commands/EmulatorTestInterface.h"
#include "emulator/model/VirtualDevice.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <functional>
#include <gtest/gtest.h>

namespace {
// Gives a view over the wizard's global driver with only its connection members, used here to
// disconnect.
auto Driver() { return driver::TZelvikView<driver::TConnectionMembers>(wizard::GlobalDriver()); }
} // namespace

using namespace wizard;
using emulator::TEmulatorTestInterface;

namespace {

// Decodes the file as CP1251 and splits it on CRLF, dropping empty pieces, so a trailing CRLF adds
// no empty last line. If the file cannot be opened, the failure is recorded and an empty list is
// returned.
QStringList ReadLines(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return DecodeCP1251(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// ASSERT_TRUE ends only this helper on failure, not the calling test.
void WriteFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// Builds a customer parameter file whose attribute names mix letter case and spacing after the
// colon. withPort set to false leaves out the last line, the port, for the missing-attribute case.
QStringList RegParamsFile(int taxSystem, bool withPort = true)
{
    QStringList lines{"наименование пользователя: ООО Ромашка", "АДРЕС:Москва", "ИНН пользователя: 7707083893",
        "рег. номер ККТ: 0000000001045587", QStringLiteral("системы налогообложения: %1").arg(taxSystem),
        "Признак банковского агента: 1", "Признак банковского субагента: 0", "признак платежного агента: 0",
        "Признак платежного субагента: 1", "автономный режим: 0", "признак АС БСО: 1", "признак шифрования: 0",
        "автоматический режим: 0", "признак услуги: 1", "признак расчетов в интернете: 0", "признак лотереи: 1",
        "признак развозной торговли: 0", "признак продажи подакцизных товаров: 0", "признак проведения игр: 0",
        "признак платежный терминал: 0", "признак установки принтера в автомате: 1", "место расчетов:  Зал",
        "наименование ОФД: ОФД", "ИНН ОФД: 7704358518", "Сервер ОФД: ofd.example.org"};
    if (withPort)
        lines << "Порт: 7777";
    return lines;
}

TEST(Z8FileTest, ReadsTheRegistrationParametersAttributeByAttribute)
{
    TRegParams p;
    ReadZ8RegParams(RegParamsFile(2), p);
    EXPECT_EQ(p.Address, "Москва"); // any letter case, no blank after the colon
    EXPECT_EQ(p.PayPlace, " Зал"); // one blank dropped, the second kept
    // The file's tax system is a bit index. The value 2 becomes 1 << 2 = 4, and 6 is refused
    // below.
    EXPECT_EQ(p.TaxSystem, 4);
    // The four agent signs in file order are 1, 0, 0, 1, and they set bits 0 to 3, giving 0b1001.
    EXPECT_EQ(p.Agent, 0b1001);
    EXPECT_EQ(p.WorkMode, (1 << wmBSO) | (1 << wmServices));
    EXPECT_TRUE(p.LotterySign);
    EXPECT_TRUE(p.PrinterInAutomat);
    EXPECT_EQ(p.OFDPort, 7777);
    // The extended modes are those the file has signs for, whatever they held before.
    EXPECT_EQ(p.WorkModeEx, (1 << wmxLottery) | (1 << wmxPrinterInAutomat));
    // Starting from 255 and getting 0 shows that the reader replaces the extended modes rather
    // than adding to them.
    TRegParams cleared;
    cleared.WorkModeEx = 255;
    QStringList noSigns = RegParamsFile(2);
    noSigns.replaceInStrings("признак лотереи: 1", "признак лотереи: 0")
        .replaceInStrings("в автомате: 1", "в автомате: 0");
    ReadZ8RegParams(noSigns, cleared);
    EXPECT_EQ(cleared.WorkModeEx, 0);

    // readOFDServer shows how far reading got. The tax system line comes before the OFD server
    // line, so that failure leaves the server empty, while both port failures come after it.
    const struct {
        QStringList lines;
        const char* error;
        bool readOFDServer;
    } failures[] = {
        {RegParamsFile(6), "Некорректная система налогообложения: 6", false},
        {RegParamsFile(1, false), "Не найден атрибут файла: Порт", true},
        {QStringList(RegParamsFile(1)).replaceInStrings("Порт: 7777", "Порт: 77a"),
            "Некорректное значение атрибута файла\"Порт\": 77a", true},
    };
    for (const auto& f : failures) {
        TRegParams q;
        try {
            ReadZ8RegParams(f.lines, q);
            ADD_FAILURE() << f.error;
        } catch (const EZ8FileError& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(f.error));
        }
        EXPECT_EQ(q.User, "ООО Ромашка"); // read before the failure
        EXPECT_EQ(q.OFDServer.isEmpty(), !f.readOFDServer);
    }
}

TEST(Z8FileTest, TheRegistrationReportNamesTheReasonOnlyForAReregistration)
{
    TRegParams p;
    p.FirstTime = true;
    // The test expects the mask 0b100100 to be reported as 2, the index of its lowest set bit.
    p.TaxSystem = 0b100100;
    p.DocType = 1;
    p.ReasonCode = 3;
    p.DateTime = QDateTime(QDate(2026, 3, 5), QTime(9, 7, 1));
    QStringList lines = Z8RegistrationLines(p);
    // The report starts with its heading and a line of 36 '=' characters.
    EXPECT_EQ(lines.mid(0, 2), QStringList({"Отчёт о регистрации", QString(36, '=')}));
    EXPECT_TRUE(lines.contains("системы налогообложения: 2"));
    EXPECT_TRUE(lines.contains("дата, время: 05.03.2026 09:07:01"));
    EXPECT_FALSE(lines.filter("Код причины перерегистрации").size());
    p.FirstTime = false;
    EXPECT_TRUE(Z8RegistrationLines(p).contains("Код причины перерегистрации: 3"));
    // The name joins the date as yyyyMMdd, the two-digit kind, the factory code and the serial
    // with underscores.
    EXPECT_EQ(Z8FileName(QDate(2026, 3, 5), z8CloseFN, "F1", "0012"), "20260305_03_F1_0012.txt");
}

TEST(OFDTemplateTest, SavesAndLoadsAllNineFields)
{
    QTemporaryDir dir;
    const TOFDTemplate fields{"ofd.example.org", "7777", "ОФД «Пример»", "www.ofd.example.org", "7704358518",
        "www.nalog.gov.ru", "km.example.org", "8888", "shop@example.org"};
    const QString path = dir.filePath("a.xml");
    SaveOFDTemplate(path, fields);
    EXPECT_EQ(LoadOFDTemplate(path), fields);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << text.toStdString();
    // The elements are written in a fixed order, with the server before the sender email.
    EXPECT_LT(text.indexOf("<OFDServer>"), text.indexOf("<SenderEmail>"));

    // A file with the right root and only some elements loads, and the missing fields come back
    // empty.
    WriteFile(dir.filePath("part.xml"), "<OFDParams><OFDName>Н</OFDName></OFDParams>");
    const auto part = LoadOFDTemplate(dir.filePath("part.xml"));
    ASSERT_TRUE(part);
    EXPECT_EQ(part->OFDName, "Н");
    EXPECT_TRUE(part->OFDServer.isEmpty());
    WriteFile(dir.filePath("other.xml"), "<Other><OFDName>Н</OFDName></Other>");
    // A file with another root element gives an empty result rather than an exception.
    EXPECT_FALSE(LoadOFDTemplate(dir.filePath("other.xml")));
    // Malformed XML: the message names the file and the fault in the interface's language.
    const std::pair<const char*, const char*> broken[] = {
        {"<OFDParams><OFDName>", "документ оборван (строка 1, позиция 20)"},
        {"<OFDParams>\n<OFDName></OFDParams>", "нарушена разметка (строка 2, позиция 21)"},
    };
    for (const auto& [content, fault] : broken) {
        WriteFile(dir.filePath("broken.xml"), content);
        try {
            LoadOFDTemplate(dir.filePath("broken.xml"));
            ADD_FAILURE() << content;
        } catch (const EXmlError& e) {
            EXPECT_EQ(e.what(),
                ("Файл \"" + dir.filePath("broken.xml") + "\" не является правильным XML: " + fault).toStdString());
        }
    }

    WriteFile(dir.filePath("Zorten (ОФД-Z) 2.xml"), "<OFDParams/>");
    WriteFile(dir.filePath("notes.txt"), "");
    // By now the folder holds five .xml files, including other.xml and broken.xml, plus notes.txt.
    // Listing goes by the .xml name and not by content, and the test expects the Zorten file
    // first.
    const QStringList listed = ListOFDTemplates(dir.path());
    ASSERT_EQ(listed.size(), 5);
    EXPECT_TRUE(listed.front().endsWith("Zorten (ОФД-Z) 2.xml"));
}

// A file the user picks above the most its reader takes is refused unread, naming the file, its
// size and the limit; a file at the limit is read.
TEST(CustomerFilesTest, AFileAboveItsReadersLimitIsRefusedByName)
{
    QTemporaryDir dir;
    const struct {
        const char* name;
        qint64 limit;
        QByteArray start;
        std::function<void(const QString&)> read;
    } readers[] = {
        {"params.txt", MaxZ8FileBytes, EncodeCP1251(RegParamsFile(2).join("\r\n") + "\r\n"),
            [](const QString& path) {
                TRegParams p;
                ReadZ8RegParams(path, p);
            }},
        {"template.xml", MaxOFDTemplateBytes, "<OFDParams><OFDName>Н</OFDName></OFDParams>",
            [](const QString& path) { LoadOFDTemplate(path); }},
    };
    for (const auto& r : readers) {
        SCOPED_TRACE(r.name);
        const QString path = dir.filePath(r.name);
        for (const qint64 size : {r.limit, r.limit + 1}) {
            // Pads valid content with spaces, so the file is exactly size bytes and the smaller
            // file still parses.
            WriteFile(path, r.start + QByteArray(size - r.start.size(), ' '));
            try {
                r.read(path);
                EXPECT_EQ(size, r.limit);
            } catch (const std::exception& e) {
                EXPECT_EQ(size, r.limit + 1) << e.what();
                EXPECT_EQ(QString::fromUtf8(e.what()), FileTooLargeMessage(path, size, r.limit));
            }
        }
    }
}

// Every text a field can hold comes back as saved, also what XML cannot carry as plain text; the
// others stay readable in the file.
TEST(OFDTemplateTest, FieldsComeBackExactlyWhateverTheyHold)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("exact.xml");
    // The values include control characters, a noncharacter, a lone CR, NUL and an unpaired
    // surrogate, none of which XML 1.0 can hold as plain text. All of them must still round-trip.
    const QString values[] = {
        QStringLiteral("a\u0004b"),
        QStringLiteral("x\uFFFEy"),
        QStringLiteral("line\rnext"),
        QStringLiteral("crlf\r\nend"),
        QStringLiteral("nul\u0000"),
        QString(QChar(0xD800)) + "lone",
        QStringLiteral("  blanks and\ttab  "),
        QStringLiteral("<&>\"'"),
        QStringLiteral("😀 ОФД"),
    };
    // The member pointers pair with values by index, so each of the nine fields holds a different
    // text and a mix-up between fields would show.
    QString TOFDTemplate::*const members[] = {
        &TOFDTemplate::OFDServer,
        &TOFDTemplate::OFDPort,
        &TOFDTemplate::OFDName,
        &TOFDTemplate::OFDUrl,
        &TOFDTemplate::INNOFD,
        &TOFDTemplate::TaxOfficeURL,
        &TOFDTemplate::ServerKM,
        &TOFDTemplate::PortKM,
        &TOFDTemplate::SenderEmail,
    };
    TOFDTemplate fields;
    for (size_t i = 0; i < std::size(members); ++i)
        fields.*members[i] = values[i];
    SaveOFDTemplate(path, fields);
    const auto loaded = LoadOFDTemplate(path);
    ASSERT_TRUE(loaded);
    for (size_t i = 0; i < std::size(members); ++i)
        EXPECT_EQ((*loaded).*members[i], values[i]) << i;

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // Text that XML can carry, such as emoji, Cyrillic, tabs and edge blanks, stays literal in the
    // file.
    EXPECT_TRUE(text.contains("<SenderEmail>😀 ОФД</SenderEmail>")) << text.toStdString();
    EXPECT_TRUE(text.contains("<ServerKM>  blanks and\ttab  </ServerKM>")) << text.toStdString();
}

TEST(CustomerModeTest, RegistersFromTheParameterFileAndWritesTheCustomerFiles)
{
    TEmulatorTestInterface::ResetDevices();
    QTemporaryDir dir;
    Wizard w;
    w.ToWorkTypePage();
    // Device 2 is first registered with FFD 1.05, tax mask 1 and a matching RNM, so the customer
    // run below is a re-registration.
    auto device = TEmulatorTestInterface::Device(2);
    TRegParams before;
    before.FirstTime = true;
    before.FFD = ffd105;
    before.INN = "7707083893";
    before.RNM = GenerateRNM("1", before.INN, device->SerialNumber());
    before.TaxSystem = 1;
    RegisterKKT(before);
    Driver().Disconnect();
    Wizard::OFDTicketDelay(2, 0);
    Controller().Z8Mode = true;

    w.Choose(TRoad::Reregistration); // re-registration without a new storage
    ASSERT_TRUE(w.Shows<TfmKKTParamsZ8>());
    w.Child<QLineEdit>("edtFactoryCode")->setText("F7");
    w.Child<QLineEdit>("edtAutomatNumber")->setText("12");
    // No file answer is queued yet, so the save dialog comes back empty. The page stays, and the
    // dialog's offered name can be checked.
    w.Next(); // the save dialog is cancelled: the page stays
    EXPECT_TRUE(w.Shows<TfmKKTParamsZ8>());
    const QString serial = device->SerialNumber();
    EXPECT_EQ(w.dialogs.Last().File.FileName, Z8FileName(QDate::currentDate(), 4, "F7", serial));
    // Queues the path as the answer to the next file dialog.
    w.dialogs.AnswerFile(dir.filePath("params.txt"));
    w.Next();
    ASSERT_TRUE(w.Shows<TfmOpenRegParamsZ8>());
    const QStringList params = ReadLines(dir.filePath("params.txt"));
    ASSERT_EQ(params.size(), 10);
    EXPECT_EQ(params[2], "Код завода: F7");
    EXPECT_EQ(params[3], "зав. номер ККТ: " + serial);
    EXPECT_EQ(params[6],
        "Модель ФН: ФН Шифровальное (криптографическое) средство защиты фискальных данных фискальный накопитель ФН-1");
    EXPECT_EQ(params[8], "Номер автомата: 12");

    // Tax system 0 in the file becomes 1 << 0 = 1, the TaxType checked below. The RNM is replaced
    // with the one registered above.
    QStringList regParams = RegParamsFile(0);
    regParams.replaceInStrings("0000000001045587", before.RNM);
    WriteFile(dir.filePath("reg.txt"), EncodeCP1251(regParams.join("\r\n")));
    w.dialogs.AnswerFile(dir.filePath("reg.txt"));
    w.Next();
    EXPECT_EQ(w.dialogs.Last().File.InitialDir, dir.path()); // where the parameters were saved
    ASSERT_TRUE(w.Shows<TfmRegParamsZ8>());
    EXPECT_TRUE(w.Child<QComboBox>("cbbReasonCode")->isVisible());
    w.Child<QLineEdit>("edtCashierName")->setText("Иванов");
    // Each Next stops on one missing or invalid field. An empty cashier INN is accepted
    // afterwards.
    w.Next();
    EXPECT_EQ(w.dialogs.MessageTexts().last(), "Введите должность кассира!");
    w.Child<QLineEdit>("edtCashierPosition")->setText("кассир");
    w.Child<QLineEdit>("edtCashierINN")->setText("77a7");
    w.Next();
    EXPECT_EQ(w.dialogs.MessageTexts().last(), "Некорректный ИНН кассира!");
    w.Child<QLineEdit>("edtCashierINN")->clear();
    // Each label of the FFD list gives its own version's code.
    auto* ffd = w.Child<QComboBox>("cbbFFD");
    const std::pair<const char*, int> labels[]
        = {{"1.0", ffd10New}, {"1.0 beta", ffd10Beta}, {"1.05", ffd105}, {"1.1", ffd11}};
    ASSERT_EQ(ffd->count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ffd->itemText(i), QString::fromUtf8(labels[i].first));
        EXPECT_EQ(ffd->itemData(i).toInt(), labels[i].second) << labels[i].first;
    }
    // Index 2 is 1.05, the same FFD as the earlier registration.
    ffd->setCurrentIndex(2);
    // Each reason of the list gives its own code.
    auto* reasons = w.Child<QComboBox>("cbbReasonCode");
    const std::pair<const char*, int> reasonLabels[]
        = {{"Замена ОФД", 2}, {"Изменение реквизитов", 3}, {"Изменение настроек ККТ", 4}};
    ASSERT_EQ(reasons->count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(reasons->itemText(i), QString::fromUtf8(reasonLabels[i].first));
        EXPECT_EQ(reasons->itemData(i).toInt(), reasonLabels[i].second) << reasonLabels[i].first;
    }
    // Index 1 carries reason code 3, which the new registration record must show.
    reasons->setCurrentIndex(1);
    w.Next();
    ASSERT_TRUE(w.Shows<TfmFiscalizationBefore>());
    // The cashier is stored as the position, a blank and the name.
    EXPECT_EQ(Controller().RegParams.Cashier, "кассир Иванов");
    w.Next();
    ASSERT_TRUE(w.Shows<TfmFiscalizationInfo>()) << w.dialogs.MessageTexts().join('|').toStdString();
    const auto registrations = device->FN().Registrations();
    // The emulated storage holds two registrations: the one made above and this one.
    ASSERT_EQ(registrations.size(), 2);
    EXPECT_EQ(registrations.last()->ReasonCode, 3);
    EXPECT_EQ(registrations.last()->TaxType, 1);
    // Lottery and the printer in a vending machine, as the file says; no other extended mode.
    EXPECT_EQ(device->Tables().Int(18, 1, 21), (1 << wmxLottery) | (1 << wmxPrinterInAutomat));

    auto* saveZ8 = w.Child<QPushButton>("btnSaveZ8");
    ASSERT_TRUE(saveZ8->isVisible());
    w.dialogs.AnswerFile(dir.filePath("report.txt"));
    saveZ8->click();
    // The report's name uses the registration's date from RegParams, and its folder is the one
    // where the parameters were saved.
    EXPECT_EQ(w.dialogs.Last().File.FileName, Z8FileName(Controller().RegParams.DateTime.date(), 2, "F7", serial));
    EXPECT_EQ(w.dialogs.Last().File.InitialDir, dir.path()); // next to the parameters file
    const QStringList report = ReadLines(dir.filePath("report.txt"));
    EXPECT_EQ(report.value(0), "Отчёт о регистрации");
    for (const QString& line : {QStringLiteral("Тип документа: 2"), QStringLiteral("Код причины перерегистрации: 3"),
             QStringLiteral("кассир: кассир Иванов"), QStringLiteral("версия ККТ: 001"),
             "порядковый номер ФД: " + QString::number(registrations.last()->Number)})
        EXPECT_TRUE(report.contains(line)) << line.toStdString();
}

// The parameter file's INN and registration number pass the checks of the INN page before any
// of its values is taken.
// The file's values pass the checks of the INN, user and OFD pages, named by the file's line.
TEST(CustomerModeTest, TheParameterFilesValuesAreCheckedAsOnTheParameterPages)
{
    TEmulatorTestInterface::ResetDevices();
    QTemporaryDir dir;
    Wizard w;
    w.ToWorkTypePage();
    auto device = TEmulatorTestInterface::Device(2);
    const QString serial = device->SerialNumber();
    const QString inn = "7707083893";
    RegisterKKT(SampleRegistration(inn, serial));
    Driver().Disconnect();
    Controller().Z8Mode = true;
    const QString kept = "Внимание! Менять ИНН и РНМ при перерегистрации без замены ФН нельзя!";
    const QString foreign = "Введен некорректный РНМ для данной ККТ\r\nВсе равно продолжить?";
    const QString otherINN = "500100732259";
    const QString rnm = GenerateRNM("1", inn, serial);
    // Builds a file line as the attribute name, a colon, a blank and the value.
    const auto line = [](const char* name, const QString& value) { return QString::fromUtf8(name) + ": " + value; };
    const struct {
        const char* name;
        bool newFN;
        QString inn;
        QString rnm;
        QString message;
        // The replaced and by lists pair by index, and each pair is applied to the file's lines in
        // turn.
        QStringList replaced = {};
        QStringList by = {};
    } cases[] = {
        {"check digit", false, "7700000008", rnm, "Введен некорректный ИНН!"},
        {"no number", true, inn, "", "Введите РНМ!"},
        {"another number, storage kept", false, inn, "0000000001999999", kept},
        {"another user, storage kept", false, otherINN, GenerateRNM("1", otherINN, serial), kept},
        {"a foreign number asks, Cancel stays", true, inn, "0000000001999999", foreign},
        {"OFD INN with a wrong check digit", true, inn, rnm,
            "В файле параметров \"ИНН ОФД\" не является верным ИНН: 7712345670", {line("ИНН ОФД", "7704358518")},
            {line("ИНН ОФД", "7712345670")}},
        {"no user name", true, inn, rnm, "В файле параметров нет значения \"наименование пользователя\"",
            {line("наименование пользователя", "ООО Ромашка")}, {line("наименование пользователя", "")}},
        {"no address", true, inn, rnm, "В файле параметров нет значения \"Адрес\"", {"АДРЕС:Москва"}, {"АДРЕС:"}},
        {"no OFD name", true, inn, rnm, "В файле параметров нет значения \"наименование ОФД\"",
            {line("наименование ОФД", "ОФД")}, {line("наименование ОФД", " ")}},
    };
    // Each case jumps straight to the open-file page and makes it the controller's current page,
    // so Next acts on that page.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TRegParams& p = Controller().RegParams;
        // INN is cleared before each case, and staying empty shows that the refused file gave
        // nothing to RegParams.
        p.FirstTime = false;
        p.NewFN = c.newFN;
        p.INN.clear();
        // The "no OFD name" case writes a single blank as the value, which the reader treats as no
        // value.
        w.form->ShowPage(w.form->Pages().PageIndexByClass(&TfmOpenRegParamsZ8::staticMetaObject));
        Controller().CurrentPage = w.Page<TfmOpenRegParamsZ8>();
        QStringList lines = RegParamsFile(0);
        lines.replaceInStrings("ИНН пользователя: 7707083893", "ИНН пользователя: " + c.inn)
            .replaceInStrings("рег. номер ККТ: 0000000001045587", "рег. номер ККТ: " + c.rnm);
        for (int i = 0; i < c.replaced.size(); ++i)
            lines.replaceInStrings(c.replaced[i], c.by[i]);
        WriteFile(dir.filePath("reg.txt"), EncodeCP1251(lines.join("\r\n")));
        w.dialogs.Clear();
        w.dialogs.AnswerFile(dir.filePath("reg.txt"));
        w.Next();
        EXPECT_TRUE(w.Shows<TfmOpenRegParamsZ8>());
        EXPECT_EQ(w.dialogs.MessageTexts(), QStringList{c.message});
        EXPECT_TRUE(p.INN.isEmpty()); // nothing of the file was taken
    }
}

// A UTF-8 file may hold what the device's code page has no character for: refused naming the
// file's line, before anything is written.
TEST(CustomerModeTest, AFileTextOutsideTheDevicesCodePageIsRefusedAndTheTablesStayAsTheyWere)
{
    TEmulatorTestInterface::ResetDevices();
    QTemporaryDir dir;
    Wizard w;
    w.ToWorkTypePage();
    auto device = TEmulatorTestInterface::Device(2);
    const QString inn = "7707083893";
    RegisterKKT(SampleRegistration(inn, device->SerialNumber()));
    // The stored user name and FFD are read before the attempt, so their later equality shows
    // nothing was written.
    const QString user = ReadTableString(18, 1, 7);
    const int ffd = ReadTableInteger(17, 1, 17);
    Driver().Disconnect();
    Controller().Z8Mode = true;
    TRegParams& p = Controller().RegParams;
    p.FirstTime = false;
    p.NewFN = false;
    w.form->ShowPage(w.form->Pages().PageIndexByClass(&TfmOpenRegParamsZ8::staticMetaObject));
    Controller().CurrentPage = w.Page<TfmOpenRegParamsZ8>();
    QStringList lines = RegParamsFile(0);
    lines.replaceInStrings("рег. номер ККТ: 0000000001045587", "рег. номер ККТ: " + GenerateRNM("1", inn, device->SerialNumber()))
        .replaceInStrings("наименование пользователя: ООО Ромашка", "наименование пользователя: ООО ✓ Галочка");
    // The file begins with the UTF-8 byte order mark, so it can carry ✓, which the device's code
    // page cannot hold.
    WriteFile(dir.filePath("reg.txt"), "\xEF\xBB\xBF" + lines.join("\r\n").toUtf8());
    w.dialogs.Clear();
    w.dialogs.AnswerFile(dir.filePath("reg.txt"));
    w.Next();
    EXPECT_TRUE(w.Shows<TfmOpenRegParamsZ8>());
    EXPECT_EQ(w.dialogs.MessageTexts(),
        QStringList{"Поле \"наименование пользователя\": символ \"✓\" не может быть записан в ККТ"});
    EXPECT_EQ(ReadTableString(18, 1, 7), user);
    EXPECT_EQ(ReadTableInteger(17, 1, 17), ffd);
    // The driver is disconnected again after the table reads at the end.
    Driver().Disconnect();
}

} // namespace
