// The reset of a damaged store while another program works on it: at every step of it the other
// program's writes wait and its reads meet the old store whole; once done, they meet the new one.
// A reset that cannot take the store's lock does nothing.
#include "VirtualKKTFixture.h"
#include "driver/members/Receipts.h"
#include "driver/members/Settings.h"

#include "emulator/model/DeviceStore.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <sqlite3.h>

using VirtualKKTTest = VirtualKKTTestWith<driver::TReceiptsMembers, driver::TSettingsMembers>;

using emulator::TDeviceSet;
using emulator::TDeviceStore;
using emulator::TEmulatorTestInterface;
using kktfixture::TStoreEditor;

namespace {

const char DamagedStateOf2[] = "SELECT state FROM devices WHERE id = 2";

// What the other program met at each step of the reset.
struct TWatch {
    TStoreEditor* Other = nullptr;
    QByteArray DamagedState;
    QStringList Steps;
    QStringList Faults;
};
TWatch* Watch = nullptr;

void AtResetStep(const char* step)
{
    TWatch& watch = *Watch;
    watch.Steps.append(QLatin1String(step));
    const bool done = qstrcmp(step, "committed") == 0;
    // A write of the other program: its own transaction, as a command of it runs.
    watch.Other->Exec("BEGIN IMMEDIATE");
    const int write = watch.Other->LastExecCode();
    if (write == SQLITE_OK) {
        if (!done)
            watch.Faults.append(QStringLiteral("%1: another program's write went in").arg(step));
        watch.Other->Exec("UPDATE devices SET position = position WHERE id = 1");
        watch.Other->Exec("COMMIT");
    } else if (done || (write & 0xFF) != SQLITE_BUSY) {
        watch.Faults.append(QStringLiteral("%1: another program's write failed with %2").arg(step).arg(write));
    }
    // A read meets the old store whole until the reset is done, then the new one.
    const QByteArray state = watch.Other->Read(DamagedStateOf2);
    if ((state == watch.DamagedState) == done || watch.Other->Read("SELECT count(*) FROM devices") != "2")
        watch.Faults.append(QStringLiteral("%1: another program read a mixture").arg(step));
}

} // namespace

class StoreResetTest : public VirtualKKTTest {
protected:
    // A store whose device 2 is damaged, after a receipt of device 1; its connection closed.
    QByteArray DamageDevice2()
    {
        kkt->Password = 30;
        kkt->Price = 3 * 10000;
        kkt->Quantity = 1;
        EXPECT_EQ(kkt->Sale(), 0);
        kkt->Summ1 = 3 * 10000;
        EXPECT_EQ(kkt->CloseCheck(), 0);
        kkt.reset();
        TEmulatorTestInterface::ReloadDevices();
        TStoreEditor editor;
        QJsonObject state = QJsonDocument::fromJson(editor.Read(DamagedStateOf2)).object();
        state["documentNumber"] = QStringLiteral("x");
        const QByteArray damaged = QJsonDocument(state).toJson(QJsonDocument::Compact);
        EXPECT_TRUE(editor.Write("UPDATE devices SET state = ? WHERE id = 2", damaged));
        EXPECT_TRUE(TDeviceSet::Instance().StoreDamaged());
        return damaged;
    }
    static QStringList SetAside()
    {
        return QDir(TDeviceSet::StateFolder()).entryList({"devices.sqlite.damaged-*"}, QDir::Files);
    }
};

TEST_F(StoreResetTest, AnotherProgramMeetsTheOldStoreOrTheNewOneAtEveryStepOfTheReset)
{
    TWatch watch;
    watch.DamagedState = DamageDevice2();
    TStoreEditor other;
    watch.Other = &other;
    Watch = &watch;
    TDeviceStore::SetResetStepHook(AtResetStep);
    const QString aside = TDeviceSet::Instance().ResetDamagedStore();
    TDeviceStore::SetResetStepHook(nullptr);
    Watch = nullptr;

    ASSERT_FALSE(aside.isEmpty()) << TDeviceSet::Instance().LastFailure().toStdString();
    EXPECT_EQ(watch.Steps, QStringList({"locked", "copied", "emptied", "filled", "committed"}));
    EXPECT_TRUE(watch.Faults.isEmpty()) << watch.Faults.join('\n').toStdString();
    EXPECT_TRUE(TDeviceSet::Instance().StoreError().isEmpty()) << TDeviceSet::Instance().StoreError().toStdString();
    EXPECT_EQ(other.Read("PRAGMA quick_check"), "ok");

    // The copy set aside is the old store whole, with no journal of its own beside it.
    EXPECT_FALSE(QFileInfo::exists(aside + QStringLiteral("-wal")));
    TStoreEditor copy(aside);
    EXPECT_EQ(copy.Read("PRAGMA quick_check"), "ok");
    EXPECT_EQ(copy.Read(DamagedStateOf2), watch.DamagedState);
    EXPECT_GT(copy.Read("SELECT count(*) FROM documents WHERE device_id = 1").toInt(),
        other.Read("SELECT count(*) FROM documents WHERE device_id = 1").toInt())
        << "the receipt is in the copy, the new store has the factory's documents";
}

TEST_F(StoreResetTest, AResetThatCannotTakeTheStoresLockDoesNothing)
{
    const QByteArray damaged = DamageDevice2();
    TStoreEditor other;
    ASSERT_TRUE(other.Exec("BEGIN IMMEDIATE"));
    TDeviceStore::SetBusyWaitMs(50);
    TEmulatorTestInterface::ReloadDevices();
    const QString aside = TDeviceSet::Instance().ResetDamagedStore();
    TDeviceStore::SetBusyWaitMs(TDeviceStore::DefaultBusyWaitMs);
    EXPECT_TRUE(aside.isEmpty());
    EXPECT_FALSE(TDeviceSet::Instance().LastFailure().isEmpty());
    EXPECT_TRUE(SetAside().isEmpty()) << "nothing set aside without the lock";
    ASSERT_TRUE(other.Exec("COMMIT"));
    EXPECT_EQ(other.Read(DamagedStateOf2), damaged) << "the store is as it was";
    TEmulatorTestInterface::ReloadDevices();
    EXPECT_TRUE(TDeviceSet::Instance().StoreDamaged());
    EXPECT_FALSE(TDeviceSet::Instance().ResetDamagedStore().isEmpty()) << "once free, the reset goes through";
}
