/*
 * Tests the payment message types without a network. It covers the optional wrapper, cash-link
 * parsing, status and setting-type texts, reading answers from JSON, the exact JSON text of
 * requests, token expiry, masking of secrets, and the client's id generators. Requests are checked
 * as exact byte strings, so member order and escaping are fixed. Answers are built from JSON text
 * through FromJson and checked member by member.
 */
#include "bench/pages/fiscal/Sbp.DataSender.h"
#include "bench/pages/fiscal/Sbp.Client.h"
#include "bench/pages/fiscal/Sbp.Types.h"
#include "tests/bench/fiscal/TestSupport.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

TEST(SbpTypes, OptionalReadWhileEmptyRaises)
{
    TOptional<int> value;
    // Reading an empty optional throws rather than returning a default.
    EXPECT_EQ(MessageOf([&] { value.Value(); }), QStringLiteral("Optional value is Empty"));
    // Zero is a value, not emptiness: HasValue turns true after SetValue(0).
    value.SetValue(0);
    EXPECT_TRUE(value.HasValue());
    EXPECT_EQ(value.Value(), 0);
    value.SetEmpty();
    EXPECT_FALSE(value.HasValue());
}

TEST(SbpTypes, ExtractCashLinkCode)
{
    struct Case {
        const char* link;
        const char* code; // nullptr: refused
    };
    // The code is what follows the last slash once the query is dropped. A link with no slash, or
    // whose only slash is in the query, is refused; a trailing slash gives an empty code.
    const Case cases[] = {
        {"https://qr.nspk.ru/AS10006?type=01&bank=100000000001", "AS10006"},
        {"https://qr.nspk.ru/AS10006", "AS10006"},
        {"https://qr.nspk.ru/a/b/AD22?x=/y/z", "AD22"},
        {"https://qr.nspk.ru/", ""},
        {"AS10006", nullptr},
        {"AS10006?next=/x", nullptr},
    };
    for (const Case& c : cases) {
        if (c.code) {
            EXPECT_EQ(ExtractCashLinkCode(c.link), QString::fromLatin1(c.code)) << c.link;
        } else {
            EXPECT_EQ(
                MessageOf([&] { ExtractCashLinkCode(c.link); }), QStringLiteral("Некорректный формат кассовой ссылки"))
                << c.link;
        }
    }
    // RPos counts from 1 and returns 0 when the character is absent: in a/b/c the last slash is
    // the fourth character.
    EXPECT_EQ(RPos('/', "a/b/c"), 4);
    EXPECT_EQ(RPos('/', "abc"), 0);
}

TEST(SbpTypes, StatusAndSettingTypeTexts)
{
    // Known codes map to their texts, 10 gets the unknown text, and a null or missing status gives
    // an empty string.
    const std::pair<const char*, QString> statuses[] = {
        {R"({"status":4})", QStringLiteral("успешно выполнен")},
        {R"({"status":9})", QStringLiteral("в процессе возврата")},
        {R"({"status":10})", QStringLiteral("Неизвестный")},
        {R"({"status":null})", QString()},
        {R"({})", QString()},
    };
    for (const auto& [json, text] : statuses)
        EXPECT_EQ(TSbpGetPayStatusResp::FromJson(json).StatusDesc(), text) << json;

    // A setting type of 7, or none at all, reads as the unknown type.
    const std::pair<const char*, QString> settingTypes[] = {
        {R"({"settingTypeEnum":1})", QStringLiteral("строка")},
        {R"({"settingTypeEnum":6})", QStringLiteral("Base64")},
        {R"({"settingTypeEnum":7})", QStringLiteral("Неизвестный тип")},
        {R"({})", QStringLiteral("Неизвестный тип")},
    };
    for (const auto& [json, text] : settingTypes) {
        // The setting is wrapped in a processing info, so it is read through the same nested path
        // as a real answer.
        const QString infos = QStringLiteral(R"({"processingInfos":[{"settings":[%1]}]})").arg(json);
        const auto resp = TSbpGetProcessingInfos::FromJson(infos);
        EXPECT_EQ(resp.processingInfos.Value().at(0).settings.Value().at(0).SettingTypeAsString(), text) << json;
    }
}

TEST(SbpTypes, AnswersReadPresentNonNullMembersOnly)
{
    // The members cover each reading rule: nulls, a string amount kept as text, a number sent as a
    // string, and a name/value entry without a value.
    const QString body
        = QStringLiteral(R"({"errorCode":null,"status":2,"isStatusFinal":false,"payerId":null,"amount":"12.50",)"
                         R"("paymentType":"3","additionalProcessingInfo":[{"name":"bank","value":"X"},{"name":"n"}]})");
    const auto resp = TSbpGetPayStatusResp::FromJson(body);
    EXPECT_FALSE(resp.errorCode.HasValue());
    EXPECT_FALSE(resp.payerId.HasValue());
    EXPECT_FALSE(resp.serverPaymentId.HasValue());
    EXPECT_EQ(resp.status.Value(), 2);
    EXPECT_EQ(resp.isStatusFinal.Value(), false);
    EXPECT_EQ(resp.amount.Value(), QStringLiteral("12.50"));
    // paymentType arrives as the string "3" and is read as a number.
    EXPECT_EQ(resp.paymentType.Value(), 3);
    const QList<TValueRec> info{{"bank", "X"}, {"n", ""}};
    // The entry without a value gets an empty string.
    EXPECT_EQ(resp.additionalProcessingInfo.Value(), info);
    // rawData keeps the body exactly as received.
    EXPECT_EQ(resp.rawData, body);

    // A body that is not an object reads no member but still keeps its text.
    const auto notObject = TSbpGetPayStatusResp::FromJson("[1,2]");
    EXPECT_FALSE(notObject.status.HasValue());
    EXPECT_EQ(notObject.rawData, QStringLiteral("[1,2]"));
}

TEST(SbpTypes, ProcessingInfosNest)
{
    const auto resp = TSbpGetProcessingInfos::FromJson(
        QStringLiteral(R"({"errorCode":0,"processingInfos":[{"processingId":"p1","name":"СБП","isSBP":true,)"
                       R"("refundTimeoutSec":600,"useRefund":false,"settings":[{"name":"login","isRequired":true,)"
                       R"("settingTypeEnum":4,"options":["a","b"]}]}]})"));
    const TSbpProcessingInfo& info = resp.processingInfos.Value().at(0);
    EXPECT_EQ(info.processingId.Value(), QStringLiteral("p1"));
    EXPECT_EQ(info.name.Value(), QStringLiteral("СБП"));
    EXPECT_TRUE(info.isSBP.Value());
    EXPECT_FALSE(info.useRefund.Value());
    // usePay is absent from the JSON, so it stays empty while its neighbours are set.
    EXPECT_FALSE(info.usePay.HasValue());
    EXPECT_EQ(info.refundTimeoutSec.Value(), 600);
    const TSbpProcessingSetting& setting = info.settings.Value().at(0);
    EXPECT_EQ(setting.options.Value(), QStringList({"a", "b"}));
    EXPECT_EQ(setting.SettingTypeAsString(), QStringLiteral("выбор"));
}

TEST(SbpTypes, AmountsAreSentAsUnsignedNumbersWithAllTheirDigits)
{
    // 2^53+1 is the first integer a double cannot hold, and 2^63 and the top 64-bit value lie past
    // the signed range, so a writer passing them through double or qint64 would change their
    // digits.
    for (const quint64 amount : {quint64(0), quint64(1) << 53 | 1, quint64(1) << 63, ~quint64(0)}) {
        const QByteArray digits = QByteArray::number(amount);
        const TSbpCreatePayData pay{"NSPK_SBP_Login", "r", "t", "c", amount, {}, {}};
        EXPECT_TRUE(pay.ToJson().ToText().endsWith(R"("amount":)" + digits + "}")) << digits.constData();
        TSbpRefund refund;
        refund.amountToRefund = amount;
        EXPECT_TRUE(refund.ToJson().ToText().endsWith(R"("amountToRefund":)" + digits + "}")) << digits.constData();
    }
}

TEST(SbpTypes, CreatePayDataJsonHasOptionalMembersOnlyWhenSet)
{
    struct Case {
        const char* purpose;
        const char* qrcId;
        QString text;
    };
    const QString head = QStringLiteral(R"({"processingName":"NSPK_SBP_Login","requestId":"r","token":"t",)"
                                        R"("clientPaymentId":"c","amount":12345)");
    // A qrcId brings useStaticCode with it and comes before paymentPurpose; an empty purpose or
    // qrcId leaves its member out.
    const Case cases[] = {
        {"", "", head + "}"},
        {"", "AS1", head + R"(,"qrcId":"AS1","useStaticCode":true})"},
        {"за кофе", "", head + QStringLiteral(R"(,"paymentPurpose":"за кофе"})")},
        {"за кофе", "AS1", head + QStringLiteral(R"(,"qrcId":"AS1","useStaticCode":true,"paymentPurpose":"за кофе"})")},
    };
    for (const Case& c : cases) {
        const TSbpCreatePayData request{"NSPK_SBP_Login", "r", "t", "c", 12345, c.purpose, c.qrcId};
        EXPECT_EQ(QString::fromUtf8(request.ToJson().ToText()), c.text) << c.purpose << "/" << c.qrcId;
    }
}

TEST(SbpTypes, RequestTextKeepsMemberOrderAndEscapes)
{
    // The token holds a quote, a backslash and a newline, which must be written escaped.
    const TSbpGetPayStatus status{"NSPK_SBP_Login", "r", "t\"\\\n", "c"};
    EXPECT_EQ(status.ToJson().ToText(),
        QByteArray(R"({"processingName":"NSPK_SBP_Login","requestId":"r","token":"t\"\\\n","clientPaymentId":"c"})"));
    const TSbpAuthorize auth{"u", "p", "1"};
    EXPECT_EQ(auth.ToJson().ToText(),
        QByteArray(R"({"processingName":"NSPK_SBP_Login","Login":"u","Password":"p","INN":"1"})"));
    // An empty request still writes an object.
    EXPECT_EQ(TJsonRequest{}.ToText(), QByteArray("{}"));
}

TEST(SbpTypes, TokenExpiryComparesWithTheClock)
{
    const QDateTime now(QDate(2026, 3, 1), QTime(12, 0));
    struct Case {
        const char* json;
        bool expired;
    };
    // An expiry equal to now counts as expired, and so do an unreadable date and a missing date. A
    // missing token also counts as expired even with a distant expiry. A UTC time with
    // milliseconds is read as well.
    const Case cases[] = {
        {R"({"token":"t","tokenExpirationDate":"2026-03-01T13:00:00"})", false},
        {R"({"token":"t","tokenExpirationDate":"2026-03-01T11:59:59"})", true},
        {R"({"token":"t","tokenExpirationDate":"2026-03-01T12:00:00"})", true},
        {R"({"token":"t","tokenExpirationDate":"2026-03-02T10:00:00.250Z"})", false},
        {R"({"token":"t","tokenExpirationDate":"soon"})", true},
        {R"({"token":"t"})", true},
        {R"({"tokenExpirationDate":"2030-01-01T00:00:00"})", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TSbpAuthorizeResp::FromJson(c.json).IsTokenExpired(now), c.expired) << c.json;
}

TEST(SbpTypes, ConcealSecretsHidesPasswordAndTokenValues)
{
    // Password and token keys match in any letter case and at any depth. A value of any type,
    // numbers and null included, becomes the string "***". Spacing elsewhere stays, and text that
    // is not JSON comes back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"Login":"u","Password":"p\"w","INN":"1"})", R"({"Login":"u","Password":"***","INN":"1"})"},
        {R"({"token": "abc", "tokenExpirationDate":"2026"})", R"({"token": "***", "tokenExpirationDate":"2026"})"},
        {R"({"Token":12345,"x":[{"password":null}]})", R"({"Token":"***","x":[{"password":"***"}]})"},
        {"not json", "not json"},
    };
    for (const auto& [json, masked] : cases)
        EXPECT_EQ(ConcealSecrets(json), QString::fromLatin1(masked)) << json;
}

TEST(SbpIds, CreateGUIDIs32UpperHexDigits)
{
    const QRegularExpression hex(QStringLiteral("^[0-9A-F]{32}$"));
    const QString a = TOlvaroClient::CreateGUID();
    EXPECT_TRUE(hex.match(a).hasMatch()) << a.toStdString();
    // Two calls must give different ids.
    EXPECT_NE(a, TOlvaroClient::CreateGUID());
}

TEST(SbpIds, CreateUniqueIDFormat)
{
    const QRegularExpression digits(QStringLiteral("^\\d{16}$"));
    const QDateTime dates[] = {
        QDateTime(QDate(2000, 1, 1), QTime(0, 0)),
        QDateTime(QDate(2026, 7, 15), QTime(23, 59, 59, 999)),
        QDateTime(QDate(2315, 12, 31), QTime(23, 59, 59, 999)),
    };
    // For each of these moments the id stays 16 digits, and its first three digits never exceed
    // 998.
    for (const QDateTime& date : dates) {
        TOlvaroClient client;
        const QString id = client.CreateUniqueID(date);
        EXPECT_TRUE(digits.match(id).hasMatch()) << id.toStdString();
        EXPECT_LE(id.left(3).toInt(), 998);
    }
    TOlvaroClient client;
    // The last 13 digits count milliseconds from that moment: 1 s 5 ms later gives 1005.
    EXPECT_TRUE(client.CreateUniqueID(QDateTime(QDate(2000, 1, 1), QTime(0, 0))).endsWith("0000000000000"));
    EXPECT_TRUE(client.CreateUniqueID(QDateTime(QDate(2000, 1, 1), QTime(0, 0, 1, 5))).endsWith("0000000001005"));
}

TEST(SbpIds, CreateUniqueIDIsDigitsOnlyForAClockBefore2000)
{
    const QRegularExpression digits(QStringLiteral("^\\d{16}$"));
    TOlvaroClient client;
    QSet<QString> ids;
    // Moments before that start must still give 16 plain digits, and three different moments must
    // give three different ids.
    for (const QDateTime& date : {QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999)),
             QDateTime(QDate(1970, 1, 1), QTime(0, 0)), QDateTime(QDate(1601, 1, 1), QTime(0, 0))}) {
        const QString id = client.CreateUniqueID(date);
        EXPECT_TRUE(digits.match(id).hasMatch()) << id.toStdString();
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 3);
}

TEST(SbpIds, CreateUniqueIDStaysUniqueWithinOneMillisecond)
{
    TOlvaroClient client;
    const QDateTime now(QDate(2026, 5, 5), QTime(10, 0));
    QSet<QString> ids;
    // 1500 calls with one unchanging clock value must still give 1500 distinct ids.
    for (int i = 0; i < 1500; ++i)
        ids.insert(client.CreateUniqueID(now));
    EXPECT_EQ(ids.size(), 1500);
    // A clock that steps back does not bring back used ids.
    ids.insert(client.CreateUniqueID(now.addMSecs(-5)));
    EXPECT_EQ(ids.size(), 1501);
}
