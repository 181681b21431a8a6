/*
 * Turns a key-update result code and status into texts. The status holds two flags in its low bits
 * and the key count above them.
 */
#include "bench/frame/UpdateKeysTexts.h"

#include "bench/frame/PrinterTypes.h"
#include "common/LangUtils.h"

namespace bench {

// The unsigned shift keeps sign bits out: status 0x0D gives 13 >> 2 = 3 keys.
int GetKeysCount(int status) { return static_cast<int>(static_cast<quint32>(status) >> 2); }

QString UpdateKeysErrorCodeToStr(int code, int status)
{
    switch (code) {
    case 0:
        return QStringLiteral("ОБНОВЛЕНО КЛЮЧЕЙ: %1, ОШИБОК НЕТ").arg(GetKeysCount(status));
    case 254:
        return QStringLiteral("Обновление не производилось, потому что не требуется");
    case 255:
        return QStringLiteral("Нет связи с сервером АС ОКП");
    // Codes other than 0, 254 and 255 are fiscal storage errors and take that map's untranslated
    // text.
    default:
        return GetFNErrorDescription(code);
    }
}

QString UpdateKeysStatusToStr(int status)
{
    // Bit 0x02 is tested first, so a status with both flags reads as urgent. A status with neither
    // flag gives an empty string.
    if (status & 0x02)
        return QStringLiteral("Требуется срочное обновление");
    if (status & 0x01)
        return QStringLiteral("Требуется обновление");
    return QString();
}

QString GetUpdateKeysResult(int resultCode, int status)
{
    QString text;
    switch (resultCode) {
    case 0:
        text = GetRes("ОБНОВЛЕНО КЛЮЧЕЙ: %1, ОШИБОК НЕТ").arg(GetKeysCount(status));
        break;
    case 254:
        text = GetRes("Обновление не требуется");
        break;
    case 255:
        text = GetRes("НЕТ СВЯЗИ");
        break;
    default:
        text = GetFNErrorDescription(resultCode);
        break;
    }
    // The advice is appended on a new line only when a flag bit is set; 0x02 picks the text that
    // adds the support advice.
    if (status & 0x03) {
        text += QStringLiteral("\r\n");
        text += (status & 0x02)
            ? GetRes("Обновление ключей проверки не выполнено. Обратитесь в службу технической поддержки")
            : GetRes("Обновление ключей проверки не выполнено.");
    }
    return text;
}

} // namespace bench
