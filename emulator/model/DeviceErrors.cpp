/*
 * Keeps the one table of result texts and answers lookups against it: the driver's own negative
 * codes, the fiscal storage's codes from 1 and the device's codes each map to a Russian
 * description. ErrorText falls back to an unknown-error text, HasErrorText tells whether a code is
 * in the table, and IsDeviceErrorCode only checks the byte range.
 */
#include "emulator/model/DeviceErrors.h"

#include <QHash>

namespace emulator {

namespace {

// The table is a function-local static, built once on the first call; C++ makes concurrent first
// calls wait for that single build, and every later call only reads it.
const QHash<int, QString>& Texts()
{
    // Keys mix Err constants with bare numbers for storage codes that have no constant; each key
    // must stay distinct, since a repeated key would leave only one of its texts. Storage codes
    // 0x0F, 0x13, 0x15 and 0x1A to 0x2F have no entry and read as unknown.
    static const QHash<int, QString> texts{
        {Err::Ok, QStringLiteral("Ошибок нет")},
        {Err::NoConnection, QStringLiteral("Нет связи")},
        {Err::PortBusy, QStringLiteral("Порт занят другим подключением")},
        {Err::StoreFailed, QStringLiteral("Хранилище виртуальной ККТ не приняло команду")},
        {Err::FileError, QStringLiteral("Ошибка открытия файла")},
        {Err::NotSupported, QStringLiteral("Не поддерживается виртуальной ККТ")},
        {Err::WaitTimeout, QStringLiteral("Истек таймаут ожидания")},
        {Err::PaymentBadAmount, QStringLiteral("Некорректная сумма платежа")},
        {Err::PaymentNotFound, QStringLiteral("Платеж не найден")},
        {Err::PaymentWrongStatus, QStringLiteral("Операция недопустима в текущем статусе платежа")},
        {Err::RefundAboveRest, QStringLiteral("Сумма возврата больше невозвращенной суммы платежа")},
        {Err::CashLinkNotFound, QStringLiteral("Кассовая ссылка не найдена")},
        {Err::NoMoreDocuments, QStringLiteral("Документы не найдены")},
        {0x01, QStringLiteral("Неизвестная команда, неверный формат посылки или неизвестные параметры")},
        {0x02, QStringLiteral("Другое состояние ФН")},
        {0x03, QStringLiteral("Отказ ФН")},
        {0x04, QStringLiteral("Отказ КС")},
        {0x05, QStringLiteral("Параметры команды не соответствуют сроку жизни ФН")},
        {0x06, QStringLiteral("Архив ФН переполнен")},
        {0x07, QStringLiteral("Неверные дата и/или время")},
        {0x08, QStringLiteral("Нет запрошенных данных")},
        {0x09, QStringLiteral("Некорректное значение параметров команды")},
        {0x0A, QStringLiteral("Некорректная команда")},
        {0x0B, QStringLiteral("Неразрешенные реквизиты")},
        {Err::FNDuplicateData, QStringLiteral("Дублирование данных")},
        {0x0D, QStringLiteral("Отсутствуют данные, необходимые для корректного учета в ФН")},
        {0x0E, QStringLiteral("Количество позиций в документе превысило допустимый предел")},
        {0x10, QStringLiteral("Превышение размеров TLV данных")},
        {Err::NoTransportConnection, QStringLiteral("Нет транспортного соединения")},
        {0x12, QStringLiteral("Исчерпан ресурс ФН")},
        {0x14, QStringLiteral("Ограничение ресурса ФН")},
        {0x16, QStringLiteral("Продолжительность смены более 24 часов")},
        {0x17, QStringLiteral("Некорректные данные о промежутке времени между фискальными документами")},
        {Err::FNBadRequisite, QStringLiteral("Некорректный реквизит, переданный ККТ в ФН")},
        {0x19, QStringLiteral("Реквизит не соответствует установкам при регистрации")},
        {0x30, QStringLiteral("ФН не отвечает")},
        {Err::BadParameters, QStringLiteral("Некорректные параметры в команде")},
        {Err::NotSupportedByModel, QStringLiteral("Команда не поддерживается в данной реализации")},
        {Err::PaymentsBelowTotal, QStringLiteral("Сумма всех типов оплаты меньше итога чека")},
        {Err::NotEnoughCash, QStringLiteral("Не хватает наличности в кассе")},
        {Err::ReceiptOpen, QStringLiteral("Открыт чек - операция невозможна")},
        {Err::ReceiptBufferFull, QStringLiteral("Буфер чека переполнен")},
        {Err::RegisterOverflow, QStringLiteral("Переполнение денежного регистра")},
        {Err::ShiftOver24Hours, QStringLiteral("Смена превысила 24 часа")},
        {Err::WrongPassword, QStringLiteral("Неверный пароль")},
        {Err::PrintingPrevious, QStringLiteral("Идет печать результатов выполнения предыдущей команды")},
        {Err::NonCashAboveTotal, QStringLiteral("Сумма безналичных оплат превышает итог чека")},
        {Err::NoSuchTable, QStringLiteral("Таблица, ряд или поле не определены")},
        {Err::WrongOperation, QStringLiteral("Некорректная операция")},
        {Err::NegativeTotal, QStringLiteral("Отрицательный итог чека")},
        {Err::BadValue, QStringLiteral("Некорректное значение поля")},
        {Err::WrongSubMode, QStringLiteral("Команда не поддерживается в данном подрежиме")},
        {Err::WrongMode, QStringLiteral("Команда не поддерживается в данном режиме")},
        {Err::DateNotConfirmed, QStringLiteral("Контроль даты и времени (подтвердите дату и время)")},
    };
    return texts;
}

} // namespace

// A code missing from the table, such as 0x0F or 0x31, yields the unknown-error text, so a
// description is never empty.
QString ErrorText(int code) { return Texts().value(code, QStringLiteral("Неизвестная ошибка")); }

// Lets a caller such as TypedAnswerResult tell a described code from one that would only get the
// generic text.
bool HasErrorText(int code) { return Texts().contains(code); }

// Only the range is checked: 0x0F counts as a device code though it has no text, and every
// negative driver code is excluded.
bool IsDeviceErrorCode(int code) { return code >= 0 && code <= 255; }

} // namespace emulator
