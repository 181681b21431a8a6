// The JSON text the store writes by hand must read back as the tree Qt builds of the same values.
#include "emulator/model/DeviceRegisters.h"
#include "emulator/model/FiscalStorage.h"
#include "emulator/model/JsonText.h"
#include "emulator/model/PrintJournal.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <limits>
#include <span>
#include <vector>

using emulator::TJsonText;

namespace {

// Wraps the text in brackets so a lone string, number or null can be parsed, since QJsonDocument
// holds only an array or an object, then returns the first element. A parse error fails the
// current test with the text shown, and at(0) of the empty array then gives an undefined value.
QJsonValue Read(const QByteArray& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson("[" + text + "]", &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << ": " << text.constData();
    return document.array().at(0);
}

} // namespace

TEST(JsonText, StringsReadBackAsWritten)
{
    // Covers an empty string, quotes, the characters JSON escapes short, control and non-BMP
    // characters, and a zero character mid-string, each of which must read back equal.
    const QString cases[] = {
        QString(),
        QStringLiteral("Чек #1 \"ООО Ромашка\""),
        QStringLiteral("back\\slash/and\ttab\nnew line\rreturn\bbell\ffeed"),
        QString::fromUtf16(u"\u0001\u001f\u007f\u00a0€😀"),
        QString(QChar(0)) + QStringLiteral("after a zero"),
    };
    for (const QString& value : cases) {
        TJsonText text;
        text.String(value);
        EXPECT_EQ(Read(text.Text()), QJsonValue(value)) << value.toStdString();
    }
    // A text without escapes is its UTF-8 as Qt makes it, to the byte: the store compares texts.
    for (const QString& value : {QStringLiteral("Итог ККТ"), QString::fromUtf16(u"\u00a0\u00e9\u07ff\u0800\u20ac\uffff"),
             QString::fromUtf16(u"a😀b"), QString(QChar(0xD800)) + QStringLiteral("lone")}) {
        TJsonText text;
        text.String(value);
        // The comparison is with Qt's own toUtf8 bytes, so whatever Qt makes of a lone surrogate,
        // the writer must make the same.
        EXPECT_EQ(text.Text(), '"' + value.toUtf8() + '"') << value.toStdString();
    }
    // A text Qt's UTF-8 makes takes its place among the others, its comma or colon once.
    const QString pair = QString::fromUtf16(u"b😀");
    TJsonText list;
    // Calls chain on the writer, which puts a comma before each item after the first in a
    // container.
    list.BeginArray().String(QStringLiteral("a")).String(pair).String(QStringLiteral("c")).EndArray();
    EXPECT_EQ(list.Text(), "[\"a\",\"" + pair.toUtf8() + "\",\"c\"]");
    TJsonText member;
    // The second key is the same non-ASCII text as the value, written as the same UTF-8 bytes, and
    // followed by one colon.
    member.BeginObject().Key("x").String(pair).Key(QStringView(pair)).Int(1).EndObject();
    EXPECT_EQ(member.Text(), "{\"x\":\"" + pair.toUtf8() + "\",\"" + pair.toUtf8() + "\":1}");
    TJsonText latin1;
    // A Latin-1 view is read one byte per character, so 0xE9 becomes é and the quotes are escaped.
    latin1.String(QLatin1StringView("caf\xe9 \"q\""));
    EXPECT_EQ(Read(latin1.Text()), QJsonValue(QStringLiteral("café \"q\"")));
}

TEST(JsonText, ContainersNumbersAndOtherValuesReadBackAsQtBuildsThem)
{
    TJsonText text;
    text.BeginObject()
        .Key("min")
        .Int(std::numeric_limits<qint64>::min())
        .Key("max")
        .Int(std::numeric_limits<qint64>::max());
    // Empty nested containers must come out as [] and {} with no stray commas.
    text.Key("flags").BeginArray().Bool(true).Bool(false).BeginArray().EndArray().BeginObject().EndObject().EndArray();
    // Raw text goes in unchanged and must be valid JSON in its place, since the whole text is
    // parsed and compared as a tree.
    text.Key("double").Value(2.5).Key("null").Value(QJsonValue::Null).Key("raw").Raw("[1,{\"a\":2}]");
    text.Key("values").BeginArray().Value(-3).Value(1e300).Value(-0.5).Value(qint64(1) << 62).Value("ё\"").Value(false);
    text.Value(QJsonArray{1, "a"}).Value(QJsonObject{{"k", QJsonArray{}}}).EndArray();
    // Members writes an object's members into the one already open. The empty object adds nothing,
    // so EndObject must follow "more" with no comma.
    text.Members(QJsonObject{{"later", QJsonObject{{"x", 1}}}, {"more", "y"}}).Members(QJsonObject{}).EndObject();
    const QJsonObject expected{{"min", std::numeric_limits<qint64>::min()}, {"max", std::numeric_limits<qint64>::max()},
        {"flags", QJsonArray{true, false, QJsonArray{}, QJsonObject{}}}, {"double", 2.5}, {"null", QJsonValue::Null},
        {"raw", QJsonArray{1, QJsonObject{{"a", 2}}}},
        {"values",
            QJsonArray{
                -3, 1e300, -0.5, qint64(1) << 62, "ё\"", false, QJsonArray{1, "a"}, QJsonObject{{"k", QJsonArray{}}}}},
        {"later", QJsonObject{{"x", 1}}}, {"more", "y"}};
    // Compared as parsed trees, so only the values matter here; the byte-exact tests follow.
    EXPECT_EQ(Read(text.Text()), QJsonValue(expected)) << text.Text().constData();
}

// The state's members are written item by item: the text must be Qt's, byte for byte, as a
// store written by either way is read and compared as text.
TEST(JsonText, ContainersAreWrittenAsQtWritesThem)
{
    const QJsonObject object{{"serial", QStringLiteral("99 \"fn\"\t\u0001Ёж€")}, {"count", 12}, {"open", false},
        {"none", QJsonValue::Null}, {"share", -0.25}, {"big", std::numeric_limits<qint64>::min()},
        {"tags", QJsonArray{QJsonObject{{"n", 1008}, {"v", "a\\b/c"}}, QJsonArray{}, QJsonObject{}, true}},
        {"ключ", QJsonObject{{"b", 2}, {"a", QJsonArray{1, "x", 2.5}}}}};
    for (const QJsonValue& value : {QJsonValue(object), QJsonValue(object.value("tags"))}) {
        TJsonText text;
        text.Value(value);
        // QJsonDocument writes only an array or an object, so the value goes into a one-element
        // array whose brackets are cut off. QJsonObject keeps its keys sorted, so the writer must
        // put the Cyrillic key where Qt does.
        const QByteArray qt = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        EXPECT_EQ(text.Text(), qt.mid(1, qt.size() - 2));
    }
}

TEST(JsonText, ADocumentAndTheJournalReadBackWhole)
{
    emulator::TFNDocument document;
    document.Number = 7;
    // A local time with milliseconds and a UTC time, both of which must read back equal.
    document.When = QDateTime(QDate(2026, 12, 16), QTime(20, 1, 2, 345));
    document.TicketTime = QDateTime(QDate(2026, 12, 17), QTime(1, 2, 3, 4), Qt::UTC);
    // The largest 32-bit sign and a negative sum, so neither may be cut or change sign in the
    // text.
    document.FiscalSign = 0xFFFFFFFF;
    document.Sum = -12345;
    document.INN = QStringLiteral("7700000000\"");
    document.Tags = {{1008, 7, QStringLiteral("a@b.ru")}, {1054, 1, qint64(1)}, {1020, 12, QStringLiteral("1.0000")},
        {1059, 5, QString::fromLatin1("\x10\x04\x01\x00\x41")}, {1102, 1, 2.5}};
    document.Unknown = QJsonObject{{"addedLater", QJsonArray{1, 2}}};
    const emulator::TFNDocument read = emulator::TFNDocument::FromJson(Read(document.ToJsonText()).toObject());
    // Writing what was read gives the same text, so repeated round trips cannot drift.
    EXPECT_EQ(read.ToJsonText(), document.ToJsonText());
    EXPECT_EQ(read.When, document.When);
    EXPECT_EQ(read.TicketTime, document.TicketTime);
    // The time is stored as ISO text with milliseconds.
    EXPECT_EQ(Read(document.ToJsonText()).toObject().value("when"), document.When.toString(Qt::ISODateWithMs));
    EXPECT_EQ(read.Tags.size(), document.Tags.size());
    EXPECT_EQ(read.Tags[3].Value.toString(), document.Tags[3].Value.toString());
    // Members the model does not know are kept as read.
    EXPECT_EQ(read.Unknown, document.Unknown);

    emulator::TPrintJournal journal;
    // One entry of each kind the journal records: text, feed, raster with zero and high bytes,
    // barcode and cut.
    journal.PrintText(QStringLiteral("ИТОГ \\ \"=1\""), 2);
    journal.Feed(3);
    journal.PrintRaster(QByteArray("\xff\x00\x81", 3), 4);
    emulator::TBarcodePrint barcode;
    barcode.Symbology = emulator::TSymbology::QR;
    barcode.Data = "t=20261216T2001&s=1.00";
    barcode.Parameters[2] = 9;
    journal.PrintBarcode(barcode);
    journal.Cut(true);
    emulator::TPrintJournal readJournal;
    readJournal.FromJson(Read(journal.ToJsonText()));
    EXPECT_EQ(readJournal.ToJsonText(), journal.ToJsonText());
    ASSERT_EQ(readJournal.Lines().size(), 5);
    EXPECT_EQ(readJournal.Lines()[0].Text, journal.Lines()[0].Text);
    EXPECT_EQ(readJournal.Lines()[2].Raster, journal.Lines()[2].Raster);
    EXPECT_EQ(readJournal.Lines()[3].Barcode.Data, barcode.Data);
    EXPECT_EQ(readJournal.Lines()[3].Barcode.Parameters[2], 9);
}

// The storage's text is written in the order of its members' names: the store takes it for the
// text of its tree as it stands, so it must be that text to the byte.
TEST(JsonText, TheStoragesTextIsTheTextOfItsTree)
{
    using namespace emulator;
    // One storage fresh, and one with documents, an open session and receipt, pending tags of each
    // value type including an empty QVariant, and an open STLV. Together they exercise the
    // optional parts of the text.
    TFiscalStorage plain(QStringLiteral("9999078900000001"));
    TFiscalStorage busy(QStringLiteral("ФН \"1\"\n"));
    TFNDocument registration;
    registration.Type = FNDoc::Registration;
    registration.When = QDateTime(QDate(2026, 12, 16), QTime(8, 0));
    busy.Append(registration);
    TFNDocument opening;
    opening.Type = FNDoc::OpenSession;
    opening.When = QDateTime(QDate(2026, 12, 17), QTime(9, 30, 1, 5));
    busy.Append(opening);
    busy.LifeState = FNPhase::Fiscal;
    busy.SessionOpen = true;
    busy.SessionNumber = 12;
    busy.ReceiptNumber = 3;
    busy.SessionOpened = opening.When;
    busy.OpenDocument = FNOpen::Receipt;
    busy.KeysUpdated = true;
    busy.PendingTags = {{1008, 7, QStringLiteral("a@b.ru")}, {1055, 0, 2}, {1020, 3, qint64(1) << 60},
        {1223, 8, QString::fromLatin1("\x10\x04\x01\x00\xc1")}, {1102, 11, 2.5}, {1084, 9, QVariant()}};
    busy.STLVOpen = true;
    busy.OpenSTLV = {1224, 8, QString::fromLatin1("\xe5\x04\x02\x00\x8f\xae")};
    for (const TFiscalStorage* fn : {&plain, &busy})
        EXPECT_EQ(fn->ToJsonText(), TJsonText().Value(fn->ToJson()).Text());
}

// A member's name goes in as Qt writes it, whether plain, long or in need of escapes.
TEST(JsonText, NamesAreWrittenAsQtWritesThem)
{
    for (const QByteArray& name :
        {QByteArray("n"), QByteArray("unsentLatestBefore"), QByteArray(61, 'k'), QByteArray(62, 'k'), QByteArray(70, 'k'),
            QByteArray("a\"b\\c"), QByteArray("caf\xe9"), QByteArray("tab\there"), QByteArray()}) {
        TJsonText text;
        text.BeginObject().Key(name.constData()).Int(1).Key(QLatin1StringView(name)).Int(2).EndObject();
        const QByteArray one = QJsonDocument(QJsonObject{{QString::fromLatin1(name), 1}}).toJson(QJsonDocument::Compact);
        const QByteArray two = QJsonDocument(QJsonObject{{QString::fromLatin1(name), 2}}).toJson(QJsonDocument::Compact);
        // The same name is written twice. Qt's one-member texts, the first without its closing
        // brace and the second without its opening one, joined by a comma, give the expected text,
        // which no QJsonObject could hold with its repeated key.
        EXPECT_EQ(text.Text(), one.chopped(1) + ',' + two.mid(1)) << name.constData();
    }
}

// A document's sign comes of what it says, its time as Qt writes it to the second: the signs of
// documents already stored stay those the storage gave them.
TEST(FiscalStorage, ADocumentsSignStaysWhatItsTextsMakeOfIt)
{
    // The expected signs are fixed numbers: any change to how a document's text is formed, or to
    // how its time is written, changes them.
    const struct {
        QDateTime when;
        quint32 sign;
    } cases[] = {
        {QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 678)), 1024228368},
        {QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59), Qt::UTC), 665083812},
    };
    for (const auto& c : cases) {
        emulator::TFiscalStorage fn;
        fn.Serial = QStringLiteral("9999078900001234");
        emulator::TFNDocument document;
        document.Type = 3;
        document.When = c.when;
        document.Sum = 12345;
        document.INN = QStringLiteral("7700000000");
        document.RNM = QStringLiteral("0000000001012345");
        EXPECT_EQ(fn.Append(document).FiscalSign, c.sign) << c.when.toString(Qt::ISODate).toStdString();
    }
}

// Whole numbers in bulk are written as Qt writes the array of them, to the byte.
TEST(JsonText, ArraysOfNumbersAreWrittenAsQtWritesThem)
{
    // Zero, small and large values and both ends of qint64, then int values down to its minimum,
    // each compared with what Qt writes through qint64.
    const std::vector<qint64> wide{0, 1, -1, 10, 99999999999999, std::numeric_limits<qint64>::min(),
        std::numeric_limits<qint64>::max(), 0};
    const std::vector<int> narrow{65535, 0, -7, std::numeric_limits<int>::min()};
    const auto qt = [](const auto& values) {
        QJsonArray array;
        for (const auto value : values)
            array.append(qint64(value));
        return QJsonDocument(array).toJson(QJsonDocument::Compact);
    };
    TJsonText text;
    // Each Ints call writes one nested array; an empty span writes [].
    text.BeginArray().Ints(wide).Ints(narrow).Ints(std::span<const int>()).Int(5).EndArray();
    EXPECT_EQ(text.Text(), '[' + qt(wide) + ',' + qt(narrow) + ",[],5]");
}

// The registers' text holds every register as it stands and, after them, the members a later
// build added, as they were read.
TEST(JsonText, TheRegistersReadBackWithWhatALaterBuildAdded)
{
    emulator::TDeviceRegisters registers;
    ASSERT_TRUE(registers.AddCash(0, -12345));
    ASSERT_TRUE(registers.AddExtended(emulator::ExtReg::Last, 7));
    registers.Count(255, 65535);
    ASSERT_TRUE(registers.AddNonClearableCorrection(emulator::TReceiptKind::ReturnBuy, 99));
    QJsonObject stored = Read(registers.ToJsonText()).toObject();
    // Members the registers do not know, added to what they wrote; one is an object whose keys are
    // out of Qt's order.
    stored.insert("addedLater", QJsonObject{{"b", QJsonArray{1, "x"}}, {"a", 2.5}});
    stored.insert("zeta", "ё");
    emulator::TDeviceRegisters read;
    read.FromJson(stored);
    const QByteArray text = read.ToJsonText();
    EXPECT_EQ(Read(text), QJsonValue(stored));
    // The extras follow the registers' own members in Qt's sorted order: "a" before "b" inside,
    // "addedLater" before "zeta".
    EXPECT_TRUE(text.endsWith(",\"addedLater\":{\"a\":2.5,\"b\":[1,\"x\"]},\"zeta\":\"ё\"}")) << text.constData();
}
