#include "tests/emulator/VirtualKKTFixture.h"

#include "driver/members/Connection.h"
#include "driver/members/Receipts.h"

#include <QFile>

namespace kktfixture {

void UseTcpDevice(driver::TZelvik& binding)
{
    auto connection = driver::TZelvikView<driver::TConnectionMembers>(binding);
    connection.ConnectionType = 6;
    connection.IPAddress = QStringLiteral("127.0.0.1");
    connection.TCPPort = 7778;
}

qint64 CashRegister(driver::TZelvik& binding, int number)
{
    auto receipts = driver::TZelvikView<driver::TReceiptsMembers>(binding);
    receipts.RegisterNumber = number;
    EXPECT_EQ(receipts.GetCashReg(), 0);
    return receipts.ContentsOfCashRegister;
}

bool EditStoreRecord(const std::function<void(QList<QByteArray>& words)>& edit)
{
    QFile record(emulator::TDeviceSet::StoreFilePath() + QStringLiteral("-owner"));
    if (!record.open(QIODevice::ReadWrite))
        return false;
    QList<QByteArray> words = record.readAll().simplified().split(' ');
    edit(words);
    return record.resize(0) && record.seek(0) && record.write(words.join(' ') + '\n') > 0;
}

} // namespace kktfixture
