/*
 * Helpers for the receipt database pages. One builds the word-wrapped note for the starred fields,
 * one names receipt kinds 1 to 4, and one copies the serial number and database path texts into
 * the shared driver object before a database call.
 */
#include "bench/pages/device/ReceiptDBPageKit.h"

#include "common/LangUtils.h"
#include "driver/DriverView.h"
#include "driver/members/ReceiptDB.h"
#include "driver/members/Status.h"

#include <QLabel>
#include <QLineEdit>

namespace bench {

namespace {
// The driver object seen through its status and receipt database members; values written here are
// what the next database call reads.
auto& Driver() { return driver::DriverWith<driver::TStatusMembers, driver::TReceiptDBMembers>(); }
} // namespace

QLabel* NewReceiptDBNote(QWidget* parent)
{
    auto* note
        = new QLabel(QStringLiteral("*Поле \"ЗН ФН\" можно оставить пустым, тогда номер считается из подключенной "
                                    "кассы автоматически. Поле \"Путь к файлам БД также можно оставить пустым, "
                                    "тогда он считается из настройки драйвера \"Доп. параметры - БД чеков\""),
            parent);
    // The object name lets the page find or style the note by name.
    note->setObjectName(QStringLiteral("lblNote"));
    note->setWordWrap(true);
    return note;
}

// The same range that DBDocTypeToStr names: 1 to 4 give a kind, anything else gives an empty
// string.
bool IsDBReceipt(int docType) { return docType >= 1 && docType <= 4; }

QString DBDocTypeToStr(int docType)
{
    switch (docType) {
    case 1:
        return GetRes("ПРИХОД");
    case 2:
        return GetRes("РАСХОД");
    case 3:
        return GetRes("ВОЗВРАТ ПРИХОДА");
    case 4:
        return GetRes("ВОЗВРАТ РАСХОДА");
    default:
        return {};
    }
}

void SetReceiptDBInputs(const QLineEdit* serialNumber, const QLineEdit* dbFilePath)
{
    // Both texts are taken as typed, with no trimming, so a field of spaces is not treated as
    // empty.
    Driver().DBFilePath = dbFilePath->text();
    Driver().SerialNumber = serialNumber->text();
}

} // namespace bench
