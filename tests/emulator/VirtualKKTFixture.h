#pragma once
// A fresh virtual KKT for each test: the class registered, the devices in factory state,
// the test interface cleared, and one driver object seen through the parts its test calls.
// Each test file names them once, with a suite of its own (a suite has one fixture class):
//
//     using ReceiptTest = VirtualKKTTestWith<driver::TFNMembers, driver::TReceiptsMembers>;
//     TEST_F(ReceiptTest, ...)
#include "emulator/model/DeviceSet.h"
#include "emulator/commands/EmulatorTestInterface.h"
#include "emulator/model/VirtualDevice.h"
#include "emulator/frontends/VirtualKKTRegistration.h"
#include "tests/fixtures/OwnedZelvik.h"

#include <QByteArray>
#include <QList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// The fixture's helpers on a binding, whatever parts its test names; out of line, so that a test
// does not rebuild with the parts they call.
struct sqlite3;

namespace kktfixture {
void UseTcpDevice(driver::TZelvik& binding);
qint64 CashRegister(driver::TZelvik& binding, int number);
// The devices' store, its connection closed, replaced by a copy of the file with no journal
// beside it, as the build that wrote the file left it.
void PutStore(const QString& file);
// The store at the path kept as an earlier layout keeps it, for a store made by this build and given
// such a layout: the parts kept in pieces joined into one row each, as a layout before pieces
// (below 3) holds them, the journal's latest lines in a part of their own and the tape as its
// printed form and the configuration in the state, as a layout before 5 holds them.
void StoreAsEarlierLayout();
// The store's file opened beside the devices' own connection, as another program would, to look
// at it or edit it by hand; or another store file at path, such as a copy set aside. The file must
// exist: the editor never makes one.
class TStoreEditor {
public:
    explicit TStoreEditor(const QString& path = emulator::TDeviceSet::StoreFilePath());
    ~TStoreEditor();
    TStoreEditor(const TStoreEditor&) = delete;
    TStoreEditor& operator=(const TStoreEditor&) = delete;

    bool Exec(const char* sql);
    // What SQLite answered the last Exec, for a test that tells a busy store from a failure.
    int LastExecCode() const { return FLastExecCode; }
    // The first column of the first row, as bytes; a failure of the test when there is no row.
    QByteArray Read(const char* sql);
    // Runs sql with body bound to its one parameter.
    bool Write(const char* sql, const QByteArray& body);

private:
    sqlite3* FDb = nullptr;
    int FLastExecCode = 0;
};
// The words of the record beside the store that names the file its journal belongs to, changed
// by edit and written back; false when there is no record.
bool EditStoreRecord(const std::function<void(QList<QByteArray>& words)>& edit);
} // namespace kktfixture

template <class... TMembers> class VirtualKKTTestWith : public ::testing::Test {
public:
    using TKKT = TOwnedZelvik<TMembers...>;

protected:
    void SetUp() override
    {
        emulator::RegisterVirtualKKT();
        emulator::TEmulatorTestInterface::Instance().Reset();
        emulator::TEmulatorTestInterface::ResetDevices();
        kkt = std::make_unique<TKKT>();
    }
    void TearDown() override
    {
        kkt.reset();
        emulator::TEmulatorTestInterface::Instance().Reset();
    }

    // The driver as a program restarted: a new object after the devices were read back.
    void Restart()
    {
        kkt.reset();
        emulator::TEmulatorTestInterface::ReloadDevices();
        kkt = std::make_unique<TKKT>();
    }

    void UseTcpDevice() { kktfixture::UseTcpDevice(kkt->Binding()); }
    qint64 CashRegister(int number) { return kktfixture::CashRegister(kkt->Binding(), number); }

    // Everything the first device printed.
    static QVector<emulator::TJournalLine> Journal()
    {
        const auto device = emulator::TEmulatorTestInterface::Device(1);
        std::lock_guard guard(device->Lock());
        return device->Journal().Lines();
    }

    static constexpr qint64 Rub = 10000; // Currency units in a rouble

    std::unique_ptr<TKKT> kkt;
};
