#include "tests/emulator/VirtualKKTFixture.h"

#include "driver/members/Connection.h"
#include "driver/members/Receipts.h"

#include <QDir>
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

void PutStore(const QString& file)
{
    emulator::TEmulatorTestInterface::ReloadDevices();
    const QString path = emulator::TDeviceSet::StoreFilePath();
    for (const QString& part : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")})
        QFile::remove(part);
    ASSERT_TRUE(QDir().mkpath(emulator::TDeviceSet::StateFolder()));
    ASSERT_TRUE(QFile::copy(file, path));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace kktfixture
