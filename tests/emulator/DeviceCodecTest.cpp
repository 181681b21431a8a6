// Driver commands as device bytes: property records, frames of long commands and answers, and
// the device front end running what a driver side encoded.
#include "VirtualKKTFixture.h"
#include "driver/members/Connection.h"
#include "driver/members/Result.h"
#include "driver/members/Settings.h"
#include "driver/members/Status.h"

#include "common/BinUtils.h"
#include "emulator/commands/CommandTable.h"
#include "emulator/model/DeviceCodec.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/frontends/DeviceFrontEnd.h"
#include "emulator/model/DeviceRegisters.h"
#include "emulator/commands/LinkedDevice.h"
#include "emulator/commands/PropertyRecords.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"
#include "driver/members/Status.h"
#include "driver/members/Tables.h"

#include <functional>

using VirtualKKTTest = VirtualKKTTestWith<driver::TConnectionMembers, driver::TResultMembers, driver::TSettingsMembers,
    driver::TStatusMembers>;

using namespace emulator;

namespace {

// Amounts below are multiples of Rub; for example, 15 * Rub is 150000.
constexpr qint64 Rub = 10000;

// A driver side whose commands reach the front end in process, frame by frame.
struct TLoopbackDriver {
    // The link records every frame in Frames, has the front end answer it directly, and never
    // reports a link failure itself.
    explicit TLoopbackDriver(TDeviceFrontEnd& device)
        : Link([&device, this](const QByteArray& frame, QByteArray& answer) {
              Frames.append(frame);
              answer = device.Answer(frame);
              return int(Err::Ok);
          })
    {}
    // Runs one method by its command code. Answer ends up holding the whole answer, which can be
    // longer than one frame, as the status check below shows.
    int Run(int method) { return RunOnLinkedDevice(Context, CommandOf(method).Code, Link, Sent, Answer); }

    TCommandContext Context;
    // A reference into Context, so a property set through Values is what the next Run encodes.
    TPropertyValues& Values = Context.Values;
    TFrameLink Link;
    QList<QByteArray> Frames;
    QByteArray Sent, Answer;
};

// The properties two stores differ in, by name.
QStringList Differences(const TPropertyValues& a, const TPropertyValues& b)
{
    // Compares the two stores by name over every property index below P_Count, so any property
    // that does not round-trip shows up in the list.
    QStringList names;
    for (int p = 0; p < P_Count; ++p) {
        const QString name = TPropertyValues::NameOf(p);
        if (a.Value(name) != b.Value(name))
            names.append(name);
    }
    return names;
}

} // namespace

TEST(PropertyRecords, EveryTypeComesBackAndDefaultsAndTheDriversOwnStayOut)
{
    struct TCase {
        const char* What;
        std::function<void(TPropertyValues&)> Set;
    } cases[] = {
        {"integer", [](TPropertyValues& v) { v.Department = -70000; }},
        {"enumeration", [](TPropertyValues& v) { v.BinaryConversion = 1; }},
        {"flag", [](TPropertyValues& v) { v.UseReceiptRibbon = false; }},
        {"amount", [](TPropertyValues& v) { v.Price = -123456789012345; }},
        {"double", [](TPropertyValues& v) { v.Quantity = 0.001; }},
        {"date", [](TPropertyValues& v) { v.Date = QDateTime(QDate(2031, 2, 28), QTime(23, 59, 58, 997)); }},
        {"no date", [](TPropertyValues& v) { v.Date = QDateTime(); }},
        {"text", [](TPropertyValues& v) { v.StringForPrinting = QStringLiteral("Хлеб «Бородинский» \u00ff\u0001"); }},
        {"empty text", [](TPropertyValues& v) { v.ECRSoftVersion = QStringLiteral(""); }},
        {"variant number", [](TPropertyValues& v) { v.ModelParamValue = 42; }},
        {"variant text", [](TPropertyValues& v) { v.ModelParamValue = QStringLiteral("абв"); }},
        {"variant flag", [](TPropertyValues& v) { v.ModelParamValue = true; }},
        {"variant double", [](TPropertyValues& v) { v.ModelParamValue = 2.5; }},
    };
    // Records are made against a default store: only properties that differ from it are encoded,
    // which is why encoding a store against itself gives nothing.
    const TPropertyValues defaults;
    for (const TCase& c : cases) {
        TPropertyValues values;
        c.Set(values);
        // Each case changes one property, so the records carry only that property, and decoding
        // them into a fresh store must reproduce every value.
        const QByteArray records = EncodeRecords(values, defaults);
        TPropertyValues decoded;
        ASSERT_TRUE(DecodeRecords(records, decoded)) << c.What;
        EXPECT_EQ(Differences(decoded, values), QStringList()) << c.What;
        EXPECT_EQ(EncodeRecords(values, values), QByteArray()) << c.What;
    }

    EXPECT_EQ(EncodeRecords(defaults, TPropertyValues()), QByteArray()) << "a fresh driver sends nothing";
    // Port, computer name, exchange trace, server state and password all stay out of the records,
    // even when changed.
    TPropertyValues own;
    own.ComNumber = 9;
    own.ComputerName = QStringLiteral("kassa");
    own.ECRInput = QStringLiteral("11");
    own.ServerConnected = true;
    own.Password = 5;
    EXPECT_EQ(EncodeRecords(own, defaults), QByteArray()) << "the driver's own settings stay with it";
}

TEST(PropertyRecords, BadRecordsAreRefused)
{
    TPropertyValues text;
    text.StringForPrinting = QStringLiteral("abc");
    // A valid record to cut and splice. As the cases take it, a record is a four-byte property
    // number and one type byte; text then has a four-byte length and its bytes.
    const QByteArray good = EncodeRecords(text, TPropertyValues());
    TPropertyValues own;
    own.ComNumber = 7;
    struct TCase {
        const char* What;
        QByteArray Records;
    } cases[] = {
        {"cut short", good.left(good.size() - 1)},
        {"text longer than the data", good.left(5) + IntToBin(0x7FFFFFFF, 4) + "abc"},
        {"wrong type", good.left(4) + char(driver::TZelvikType::Integer) + IntToBin(3, 4)},
        {"unknown property", IntToBin(999999, 4) + char(1) + IntToBin(3, 4)},
        {"driver's own", EncodeRecord(P_ComNumber, own)},
        {"flag neither 0 nor 1", EncodeRecord(P_UseReceiptRibbon, TPropertyValues()).left(5) + char(2)},
    };
    // DecodeRecords signals refusal by returning false, and every case here must be refused.
    for (const TCase& c : cases) {
        TPropertyValues values;
        EXPECT_FALSE(DecodeRecords(c.Records, values)) << c.What;
    }
}

TEST(DeviceCodec, CodesArePrefixFreeAndThePartCodesAreFree)
{
    QList<QByteArray> codes;
    for (const auto& m : driver::ZelvikMethods())
        if (!CommandOf(m.DispId).Code.isEmpty())
            codes.append(CommandOf(m.DispId).Code);
    // ContinueCode and FetchCode must start no command, and no code may be a prefix of another, so
    // the device can tell a frame's kind from its first bytes.
    for (const QByteArray& a : codes) {
        EXPECT_NE(a[0], ContinueCode);
        EXPECT_NE(a[0], FetchCode);
        // a == b lets each code meet itself; any other b starting with a would make a ambiguous.
        for (const QByteArray& b : codes)
            EXPECT_TRUE(a == b || !b.startsWith(a)) << a.toHex().toStdString() << " starts " << b.toHex().toStdString();
    }
}

TEST(DeviceCodec, DriverResultsComeBackExactly)
{
    // Results range from byte-sized device errors up to the emulator's own codes, and each one is
    // put into the answer by a fake link.
    for (int result : {0, 0x4F, 0xFE, 0xFF, Err::NoConnection, Err::NotSupported, Err::NoMoreDocuments}) {
        TCommandContext context;
        QByteArray sent, answer;
        const int code = RunOnLinkedDevice(
            context, CommandOf(M_GetShortECRStatus).Code,
            [result](const QByteArray& frame, QByteArray& reply) {
                // The answer begins with the frame's first byte, the code of the command it
                // answers.
                reply = EncodeAnswer(frame.left(1), result, {}, TPropertyValues(), TPropertyValues());
                return int(Err::Ok);
            },
            sent, answer);
        // RunOnLinkedDevice returns the answer's code unchanged, whether it is the device's byte
        // or an emulator code.
        EXPECT_EQ(code, result);
    }
}

TEST(DeviceCodec, AnAnswerThatIsNotThereIsNoConnection)
{
    // A fetch answer of a full FetchPartSize bytes. It serves the cases whose answer announces a
    // rest it never gets, or gets more of than announced.
    const QByteArray fetched = FetchCode + QByteArray(1, '\0') + QByteArray(FetchPartSize, 'x');
    struct TCase {
        const char* What;
        QByteArray Reply;
        int LinkCode;
        QByteArray FetchReply;
    } cases[] = {
        {"silent device", {}, Err::NoConnection, {}},
        {"busy port", {}, Err::PortBusy, {}},
        {"error byte missing", QByteArray::fromHex("10"), Err::Ok, {}},
        {"answer to another command", QByteArray::fromHex("1100"), Err::Ok, {}},
        {"bad records", QByteArray::fromHex("1000ffffffff"), Err::Ok, {}},
        {"rest beyond the bound", QByteArray::fromHex("1000") + TransactionRecord({1, 0xFFFFFFFF}), Err::Ok, fetched},
        {"rest that does not come", QByteArray::fromHex("1000") + TransactionRecord({1, 300}), Err::Ok,
            FetchCode + QByteArray(1, '\0')},
        {"rest longer than said", QByteArray::fromHex("1000") + TransactionRecord({1, 3}), Err::Ok, fetched},
    };
    // Each case has a fresh context with ECRMode at 3, so any property a bad answer managed to set
    // would show as a change.
    for (const TCase& c : cases) {
        TCommandContext context;
        context.Values.ECRMode = 3;
        QByteArray sent, answer;
        int fetches = 0;
        const int code = RunOnLinkedDevice(
            context, CommandOf(M_GetShortECRStatus).Code,
            [&](const QByteArray& frame, QByteArray& reply) {
                // Counts fetch frames: a bad rest must be given up after at most one fetch.
                fetches += frame.startsWith(FetchCode);
                reply = frame.startsWith(FetchCode) ? c.FetchReply : c.Reply;
                return c.LinkCode;
            },
            sent, answer);
        // A busy port passes through as PortBusy. Every other failure, from the link or from the
        // answer, is reported as NoConnection.
        EXPECT_EQ(code, c.LinkCode == Err::PortBusy ? Err::PortBusy : Err::NoConnection) << c.What;
        EXPECT_TRUE(answer.isEmpty()) << c.What;
        EXPECT_EQ(int(context.Values.ECRMode), 3) << c.What << ": nothing stale is taken";
        EXPECT_LE(fetches, 1) << c.What;
    }
}

class DeviceFrontEndTest : public VirtualKKTTest {
protected:
    // A front end for device 1, answering frames in process without any port.
    TDeviceFrontEnd device{1};
};

TEST_F(DeviceFrontEndTest, ASaleThroughTheFrontEndMovesTheDevicesRegisters)
{
    TLoopbackDriver driver(device);
    driver.Values.Password = 1;
    const qint64 before = CashRegister(CashReg::ShiftTotal(TReceiptKind::Sale));
    ASSERT_EQ(driver.Run(M_OpenCheck), 0);
    // Five items at 1 to 5 Rub make 15 Rub; paying 100 Rub leaves 85 Rub of change.
    for (int i = 1; i <= 5; ++i) {
        driver.Values.Price = i * Rub;
        driver.Values.Quantity = 1;
        driver.Values.StringForPrinting = QStringLiteral("Товар %1").arg(i);
        ASSERT_EQ(driver.Run(M_Sale), 0) << i;
    }
    driver.Values.Summ1 = 100 * Rub;
    ASSERT_EQ(driver.Run(M_CloseCheck), 0);
    EXPECT_EQ(qint64(driver.Values.Change), 85 * Rub) << "outputs come back into the properties";
    EXPECT_EQ(CashRegister(CashReg::ShiftTotal(TReceiptKind::Sale)) - before, 15 * Rub);

    // A status far longer than a frame is fetched in parts and equals the one read here.
    kkt->Password = 1;
    // kkt's own status, read through the fixture's driver, is the reference the fetched status
    // must equal.
    ASSERT_EQ(kkt->GetECRStatus(), 0);
    ASSERT_EQ(driver.Run(M_GetECRStatus), 0);
    // An answer longer than one frame's data can only have come through fetches, and the last
    // frame sent must be one of them.
    EXPECT_GT(driver.Answer.size(), MaxFrameData);
    EXPECT_TRUE(driver.Frames.last().startsWith(FetchCode));
    EXPECT_EQ(int(driver.Values.ECRMode), int(kkt->ECRMode));
    EXPECT_EQ(QString(driver.Values.SerialNumber), QString(kkt->SerialNumber));
    EXPECT_EQ(QString(driver.Values.INN), QString(kkt->INN));
    EXPECT_EQ(int(driver.Values.OperatorNumber), 1);
}

TEST_F(DeviceFrontEndTest, LongCommandsOfTwoClientsInterleave)
{
    // 400 and 300 characters, each too long for one frame, so both commands are sent in parts.
    const QString first(400, QLatin1Char('A')), second(300, QLatin1Char('B'));
    const auto frames = [](const QString& text, quint16 id) {
        TPropertyValues values;
        values.StringForPrinting = text;
        // Each command is split under its own transaction id, 7 and 8, so the front end holds both
        // at the same time.
        return CommandFrames(CommandOf(M_PrintStringWithWrap).Code, 1, CommandRecords(values, {}), id);
    };
    const QList<QByteArray> a = frames(first, 7), b = frames(second, 8);
    ASSERT_GE(a.size(), 3);
    ASSERT_GE(b.size(), 3);
    for (const QList<QByteArray>* client : {&a, &b})
        for (const QByteArray& frame : *client)
            EXPECT_LE(frame.size(), MaxFrameData);
    // Sends frame i of b and then frame i of a, alternating between the clients; the shorter list
    // simply stops first.
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
        for (const QList<QByteArray>* client : {&b, &a})
            if (i < client->size()) {
                const QByteArray& frame = client->at(i);
                // The error byte follows the answer's code: at index 1 for a continuation frame,
                // and at index 2 for the frame that carries the command.
                const qsizetype errorAt = frame.startsWith(ContinueCode) ? 1 : 2;
                EXPECT_EQ(device.Answer(frame).at(errorAt), char(Err::Ok)) << i;
            }

    // Both texts appear whole in device 1's journal, so neither command's parts got mixed into the
    // other's.
    const QString printed = TEmulatorTestInterface::Device(1)->Journal().Texts().join(QString());
    EXPECT_TRUE(printed.contains(first));
    EXPECT_TRUE(printed.contains(second));
}

TEST_F(DeviceFrontEndTest, WhatCannotBeDecodedIsRefusedWithAnError)
{
    const QByteArray status = CommandOf(M_GetECRStatus).Code;
    const QByteArray password = IntToBin(30, 4);
    const QByteArray mark = WrittenLastRecord({});
    // Each case gives the frames sent first, which leave parts held by the front end, then the
    // frame whose answer must end in Error.
    struct TCase {
        const char* What;
        QList<QByteArray> Before;
        QByteArray Frame;
        int Error;
    } cases[] = {
        {"unknown code", {}, QByteArray::fromHex("e7") + password, Err::NotSupportedByModel},
        {"bad record", {}, status + password + mark + QByteArray::fromHex("ffff"), Err::BadParameters},
        {"parts without the mark", {ContinueFrame(4, "abc")}, status + password + TransactionRecord({4, 3}),
            Err::BadParameters},
        {"unknown id", {}, status + password + TransactionRecord({99, 0}), Err::BadParameters},
        {"held length differs", {ContinueFrame(5, "abc")}, status + password + TransactionRecord({5, 4}),
            Err::BadParameters},
        {"empty part", {}, ContinueFrame(5, {}), Err::BadParameters},
        {"fetch of nothing", {}, FetchFrame(123), Err::BadParameters},
        {"fetch cut short: bytes like any other", {}, FetchFrame(1).left(2), Err::NotSupportedByModel},
        {"part code typed", {}, QByteArray::fromHex("e81e000000"), Err::NotSupportedByModel},
        {"part past the bound", {ContinueFrame(6, QByteArray(MaxTransactionBytes, 'x'))}, ContinueFrame(6, "x"),
            Err::BadParameters},
    };
    for (const TCase& c : cases) {
        // The Before frames are answered but not checked; they only set up what the front end
        // holds for the case's frame.
        for (const QByteArray& frame : c.Before)
            device.Answer(frame);
        const QByteArray answer = device.Answer(c.Frame);
        ASSERT_GE(answer.size(), 2) << c.What;
        // Each refusal is read from the answer's last byte.
        EXPECT_EQ(quint8(answer.back()), c.Error) << c.What;
    }
    // An empty frame is refused as well, rather than being taken as some command.
    EXPECT_EQ(quint8(device.Answer(QByteArray()).back()), Err::BadParameters);

    // Abandoned transactions make room for new ones: the oldest goes first.
    for (int id = 1; id <= TDeviceFrontEnd::MaxPending + 1; ++id)
        device.Answer(ContinueFrame(quint16(id), "x"));
    // Pushing one transaction more than MaxPending dropped id 1, the oldest, so completing it is
    // refused.
    EXPECT_EQ(quint8(device.Answer(status + password + TransactionRecord({1, 1})).at(1)), Err::BadParameters);
}

TEST_F(DeviceFrontEndTest, TheStatusRecordSaysADocumentIsOpenUntilTheCancel)
{
    const QByteArray password = IntToBin(30, 4);
    const auto mode = [&] {
        // Asks for the status record directly: the answer must start with the code and a zero
        // error byte, followed by the record.
        const QByteArray answer = device.Answer(StatusCode + password + WrittenLastRecord({}));
        EXPECT_EQ(answer.left(2), QByteArray::fromHex("1100"));
        EXPECT_GE(answer.size(), 2 + StatusRecordSize);
        // The mode is the low four bits of the record's byte 15. The test expects 8 while the
        // receipt opened below is open.
        return quint8(answer.at(2 + 15)) & 0x0F;
    };
    EXPECT_NE(mode(), 8);
    TLoopbackDriver driver(device);
    driver.Values.Password = 1;
    ASSERT_EQ(driver.Run(M_OpenCheck), 0);
    EXPECT_EQ(mode(), 8);
    // Code 88 with password 30 cancels the open document; afterwards the mode is no longer 8.
    EXPECT_EQ(device.Answer(QByteArray::fromHex("88") + password + WrittenLastRecord({})).left(2),
        QByteArray::fromHex("8800"));
    EXPECT_NE(mode(), 8);
}

TEST_F(DeviceFrontEndTest, TheDeviceTakesTheTableValueTheCallerSetLast)
{
    TLoopbackDriver driver(device);
    driver.Values.Password = 30;
    driver.Values.TableNumber = 17;
    driver.Values.FieldNumber = 66;
    for (bool textLast : {false, true}) {
        driver.Values.ValueOfFieldInteger = 3;
        driver.Values.ValueOfFieldString = QStringLiteral("7");
        // Tells the context which of the two values was set last. The device writes that value, so
        // reading the field back gives 3 for the integer and 7 for the text.
        driver.Context.SetIntegerWrittenLast(!textLast);
        ASSERT_EQ(driver.Run(M_WriteTable), 0);
        ASSERT_EQ(driver.Run(M_ReadTable), 0);
        EXPECT_EQ(int(driver.Values.ValueOfFieldInteger), textLast ? 7 : 3);
    }
}

TEST_F(DeviceFrontEndTest, TypedBytesGetTheBuiltInDevicesAnswer)
{
    struct TCase {
        const char* Sent;
        const char* Answer;
    } cases[] = {
        {"FC", "FC 00"}, // a code alone
        {"10 1E 00 00 00", "10 00"}, // a command with its password
        {"10 00 00 00 00", "10 4F"}, // a wrong password
        {"E7 1E 00 00 00", "E7 37"}, // a code the device does not know
        {"FE 04 00 00 00 00", "FE 00"}, // service group: format the card
        {"FE EB 00 00 00 00", "FE 00 20 31 2E 33 2E 30 35 20"},
        {"FE 99 00 00 00 00", "FE 37"},
    };
    // The cases are written in the hex text form that BinaryConversion 1 selects.
    kkt->BinaryConversion = 1;
    for (const TCase& c : cases) {
        kkt->TransferBytes = QString::fromLatin1(c.Sent);
        // ExchangeBytes replaces TransferBytes with the answer, and the front end must give the
        // same answer to the same bytes.
        kkt->ExchangeBytes();
        EXPECT_EQ(QString(kkt->TransferBytes), QString::fromLatin1(c.Answer)) << c.Sent;
        EXPECT_EQ(QString(kkt->ECRInput), QString::fromLatin1(c.Sent)) << c.Sent;
        EXPECT_EQ(QString(kkt->ECROutput), QString::fromLatin1(c.Answer)) << c.Sent;
        EXPECT_EQ(StrToHex(device.Answer(HexToStr(QString::fromLatin1(c.Sent)))), QString::fromLatin1(c.Answer))
            << c.Sent;
    }

    // The status command answers its status record on either road.
    kkt->TransferBytes = QStringLiteral("11 1E 00 00 00");
    kkt->ExchangeBytes();
    const QByteArray local = HexToStr(kkt->TransferBytes);
    const QByteArray served = device.Answer(HexToStr(QStringLiteral("11 1E 00 00 00")));
    // The local answer is the code, the error byte and one whole status record.
    EXPECT_EQ(local.size(), 2 + StatusRecordSize);
    // Code, error byte and the first 16 record bytes must agree between the two roads; the bytes
    // after them are not compared.
    EXPECT_EQ(served.left(2 + 16), local.left(2 + 16));
}
