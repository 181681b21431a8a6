/*
 * Maps fiscal storage codes to display texts through three switches. The two document-type
 * functions cover the same kinds of document under two numberings. A search reports a receipt as 3
 * and the status byte reports it as 0x04, and both return the same text. Document names go through
 * GetRes, while error texts are returned as literals. A code without a case yields a fixed unknown
 * text instead of failing.
 */
#include "bench/frame/PrinterTypes.h"

#include "common/LangUtils.h"

namespace bench {

// Search numbering: codes 0 to 7 for the basic kinds, then 11, 21, 31 and 41. Codes such as 8 to
// 10 fall to the default text.
QString FNFindDocumentTypeToStr(int code)
{
    switch (code) {
    case 0:
        return GetRes("Нет открытого документа");
    case 1:
        return GetRes("Отчет о регистрации");
    case 2:
        return GetRes("Отчет об открытии смены");
    case 3:
        return GetRes("Кассовый чек");
    // Code 4 here and 0x04 in FNStatusDocumentTypeToStr name different documents, so the two maps
    // cannot stand in for each other.
    case 4:
        return GetRes("Бланк строгой отчетности");
    case 5:
        return GetRes("Отчет о закрытии смены");
    case 6:
        return GetRes("Отчет о закрытии фискального накопителя");
    case 7:
        return GetRes("Подтверждение оператора");
    case 11:
        return GetRes("Отчет об изменении параметров регистрации");
    case 21:
        return GetRes("Отчет о текущем состоянии расчетов");
    case 31:
        return GetRes("Кассовый чек коррекции");
    case 41:
        return GetRes("Бланк строгой отчетности коррекции");
    // Also reached for negative codes and for codes above 41.
    default:
        return GetRes("Неизвестный тип документа");
    }
}

// Status-byte numbering, written in hex. The first kinds take single bits (0x01, 0x02, 0x04, 0x08,
// 0x10), while 0x11 to 0x17 are plain values. A code is therefore matched whole, never bit by bit,
// and 0x16 has no case.
QString FNStatusDocumentTypeToStr(int code)
{
    switch (code) {
    case 0x00:
        return GetRes("Нет открытого документа");
    case 0x01:
        return GetRes("Отчет о регистрации");
    case 0x02:
        return GetRes("Отчет об открытии смены");
    case 0x04:
        return GetRes("Кассовый чек");
    case 0x08:
        return GetRes("Отчет о закрытии смены");
    case 0x10:
        return GetRes("Отчет о закрытии фискального накопителя");
    case 0x11:
        return GetRes("Бланк строгой отчетности");
    // 0x12 has a text of its own that the search numbering has no code for.
    case 0x12:
        return GetRes("Отчет об изменении параметров регистрации в связи с заменой ФН");
    case 0x13:
        return GetRes("Отчет об изменении параметров регистрации");
    case 0x14:
        return GetRes("Кассовый чек коррекции");
    case 0x15:
        return GetRes("Бланк строгой отчетности коррекции");
    case 0x17:
        return GetRes("Отчет о текущем состоянии расчетов");
    default:
        return GetRes("Неизвестный тип документа");
    }
}

// Error codes as the storage reports them. Gaps such as 0x0F, 0x13, 0x22 and 0x25 to 0x2F fall to
// the default. UpdateKeysErrorCodeToStr and GetUpdateKeysResult use this map for every code other
// than 0, 254 and 255.
QString GetFNErrorDescription(int code)
{
    switch (code) {
    case 0x01:
        return QStringLiteral("Неизвестная команда, неверный формат посылки или неизвестные параметры");
    case 0x02:
        return QStringLiteral("Другое состояние ФН");
    case 0x03:
        return QStringLiteral("Отказ ФН");
    case 0x04:
        return QStringLiteral("Отказ КС");
    case 0x05:
        return QStringLiteral("Параметры команды не соответствуют сроку жизни ФН");
    case 0x06:
        return QStringLiteral("Архив ФН переполнен");
    case 0x07:
        return QStringLiteral("Неверные дата и/или время");
    case 0x08:
        return QStringLiteral("Нет запрошенных данных");
    case 0x09:
        return QStringLiteral("Некорректное значение параметров команды");
    case 0x0A:
        return QStringLiteral("Некорректная команда");
    case 0x0B:
        return QStringLiteral("Неразрешенные реквизиты");
    case 0x0C:
        return QStringLiteral("Дублирование данных");
    case 0x0D:
        return QStringLiteral("Отсутствуют данные, необходимые для корректного учета в ФН");
    case 0x0E:
        return QStringLiteral("Количество позиций в документе превысило допустимый предел");
    case 0x10:
        return QStringLiteral("Превышение размеров TLV данных");
    case 0x11:
        return QStringLiteral("Нет транспортного соединения");
    case 0x12:
        return QStringLiteral("Исчерпан ресурс ФН");
    case 0x14:
        return QStringLiteral("Ограничение ресурса ФН");
    case 0x15:
        return QStringLiteral("Исчерпан ресурс Ожидания передачи сообщения");
    case 0x16:
        return QStringLiteral("Продолжительность смены более 24 часов");
    case 0x17:
        return QStringLiteral("Некорректные данные о промежутке времени между фискальными документами");
    case 0x18:
        return QStringLiteral("Некорректный реквизит, переданный ККТ в ФН");
    case 0x19:
        return QStringLiteral("Реквизит не соответствует установкам при регистрации");
    case 0x20:
        return QStringLiteral("Ошибка при обработке ответа в ФН");
    case 0x21:
        return QStringLiteral("Нет связи с ФН. Фатальная ошибка !!!");
    case 0x23:
        return QStringLiteral("Ошибка сервиса обновления ключей проверки кодов маркировки");
    case 0x24:
        return QStringLiteral("Неизвестный ответ сервиса обновления ключей проверки");
    case 0x30:
        return QStringLiteral("ФН не отвечает");
    case 0x79:
        return QStringLiteral("Ошибка часов");
    case 0xA0:
        return QStringLiteral("Запрещена работа с маркированным товарами");
    case 0xA1:
        return QStringLiteral("Неверная последовательность команд группы Bxh");
    case 0xA2:
        return QStringLiteral("Работа с маркированными товарами временно заблокирована");
    case 0xA3:
        return QStringLiteral("Переполнена таблица хранения КМ");
    case 0xAA:
        return QStringLiteral("В блоке TLV отсутствуют необходимые реквизиты");
    case 0xAC:
        return QStringLiteral("В реквизите 2007 содержится КМ, который ранее не проверялся в ФН");
    // Code 0 has no case and lands here too; the key-update callers handle 0 before they call.
    default:
        return QStringLiteral("Неизвестный код ошибки");
    }
}

} // namespace bench
