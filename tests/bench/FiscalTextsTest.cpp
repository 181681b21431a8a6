/*
 * Checks the text lookups for fiscal-storage document types and error codes. The search lookup and
 * the status lookup give the same number different names. Codes without an entry fall back to a
 * fixed unknown text. Document names follow the translation catalog in use, while error texts stay
 * Russian.
 */
#include "bench/frame/PrinterTypes.h"
#include "common/LangUtils.h"

#include <gtest/gtest.h>

using namespace bench;

namespace {

// Fallback texts shared by both document lookups: one for code 0, one for any code without a name.
const QString NoDocument = QStringLiteral("Нет открытого документа");
const QString UnknownDocument = QStringLiteral("Неизвестный тип документа");

// One code with the name each lookup is expected to give it.
struct DocumentCase {
    int code;
    QString found; // name in a document search
    QString status; // name of the open document in the status
};

} // namespace

TEST(FiscalTexts, DocumentTypesOfSearchAndStatusHaveTheirOwnCodes)
{
    // The two lookups number documents differently: code 4 is a receipt in the status lookup but a
    // strict-reporting form in the search, and codes 22 and -1 have no name in either.
    const DocumentCase cases[] = {
        {0, NoDocument, NoDocument},
        {3, "Кассовый чек", UnknownDocument},
        {4, "Бланк строгой отчетности", "Кассовый чек"},
        {17, UnknownDocument, "Бланк строгой отчетности"},
        {18, UnknownDocument, "Отчет об изменении параметров регистрации в связи с заменой ФН"},
        {21, "Отчет о текущем состоянии расчетов", "Бланк строгой отчетности коррекции"},
        {22, UnknownDocument, UnknownDocument},
        {23, UnknownDocument, "Отчет о текущем состоянии расчетов"},
        {41, "Бланк строгой отчетности коррекции", UnknownDocument},
        {-1, UnknownDocument, UnknownDocument},
    };
    for (const DocumentCase& c : cases) {
        EXPECT_EQ(FNFindDocumentTypeToStr(c.code), c.found) << c.code;
        EXPECT_EQ(FNStatusDocumentTypeToStr(c.code), c.status) << c.code;
    }
}

TEST(FiscalTexts, ErrorTextsFallBackForCodesWithoutARow)
{
    const QString unknown = QStringLiteral("Неизвестный код ошибки");
    // These include 0, a negative code and 256, which is past any one-byte code.
    for (int code : {0, 15, 19, 26, 34, 37, 122, 256, -1})
        EXPECT_EQ(GetFNErrorDescription(code), unknown) << code;
    EXPECT_EQ(GetFNErrorDescription(0x21), QStringLiteral("Нет связи с ФН. Фатальная ошибка !!!"));
    EXPECT_EQ(GetFNErrorDescription(0xAC),
        QStringLiteral("В реквизите 2007 содержится КМ, который ранее не проверялся в ФН"));
}

TEST(FiscalTexts, DocumentNamesFollowTheCatalogWhileErrorTextsStayRussian)
{
    // The three texts are read under English, and the language is set back to Russian before
    // checking. The last check then sees the same code's Russian name. Code 0x17 is 23, the
    // calculation state report in the status table.
    BindTranslationDomain(QStringLiteral("LumeqTst"));
    UseLanguage(LangEN);
    QString document = FNFindDocumentTypeToStr(1);
    QString status = FNStatusDocumentTypeToStr(0x17);
    QString error = GetFNErrorDescription(3);
    UseLanguage(LangRU);
    EXPECT_EQ(document, QStringLiteral("Registration report"));
    EXPECT_EQ(status, QStringLiteral("Calculation state report"));
    EXPECT_EQ(error, QStringLiteral("Отказ ФН"));
    EXPECT_EQ(FNFindDocumentTypeToStr(1), QStringLiteral("Отчет о регистрации"));
}
