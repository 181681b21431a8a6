/*
 * Helpers over the driver's service and FN members: one gives a text for a transfer-state number,
 * and one gathers a notification from successive blocks into one byte array.
 */
#include "bench/pages/fiscal/NotificationExchange.h"

#include "common/LangUtils.h"
#include "driver/DriverView.h"
#include "driver/members/FN.h"
#include "driver/members/Service.h"

namespace bench {

namespace {
auto& Driver() { return driver::DriverWith<driver::TServiceMembers, driver::TFNMembers>(); }
} // namespace

QString MessageStateToStr(int value)
{
    switch (value) {
    case 0:
        return GetRes("нет активного обмена");
    case 1:
        return GetRes("начато чтение уведомления");
    case 2:
        return GetRes("ожидание квитанции на уведомление");
    default:
        return GetRes("неизвестное значение");
    }
}

bool ReadNotification(int& number, QByteArray& data)
{
    data.clear();
    for (;;) {
        const int code = Driver().FNReadNotificationBlock();
        // A result of 8 ends the read with false before the result reaches the check; every other
        // result goes through TDriverHelpers::Check.
        if (code == 8)
            return false;
        driver::TDriverHelpers::Check(code);
        // Only the first block is held to offset 0. A nonzero offset there means the read began
        // inside a notification, and the partial data is dropped.
        if (data.isEmpty() && Driver().DataOffset != 0)
            return false;
        // The size and the number are taken again from every block, so the values of the last
        // block read are the ones that count.
        const int size = Driver().NotificationSize;
        number = Driver().NotificationNumber;
        data += QString(Driver().DataBlock).toLatin1();
        // At or beyond the size: a block that overshoots ends the notification too.
        if (data.size() >= size)
            return true;
    }
}

} // namespace bench
