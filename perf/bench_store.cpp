// Receipts of five items against the virtual KKT, with its device store on a real disk (a folder
// beside the working directory, not a memory file system): each command is a store transaction.
#include "driver/LumeqLib_TLB.h"
#include "emulator/commands/EmulatorTestInterface.h"
#include "emulator/frontends/VirtualKKTRegistration.h"
#include "emulator/model/DeviceSet.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <sqlite3.h>

// The driver object selling 1.00 in department 1, its shift open.
static bool OpenShift(driver::TZelvik& kkt, benchmark::State& state)
{
    kkt.Password = 30;
    kkt.Price = 10000;
    kkt.Quantity = 1;
    kkt.Department = 1;
    if (kkt.OpenSession() == 0)
        return true;
    state.SkipWithError("the shift did not open");
    return false;
}

static void BM_ReceiptOfFiveItems(benchmark::State& state)
{
    emulator::TEmulatorTestInterface::ResetDevices();
    driver::TZelvik kkt;
    if (!OpenShift(kkt, state))
        return;
    int receipts = 0;
    for (auto _ : state) {
        for (int item = 0; item < 5; ++item)
            if (kkt.Sale() != 0)
                state.SkipWithError("a sale failed");
        kkt.Summ1 = 5 * 10000;
        if (kkt.CloseCheck() != 0)
            state.SkipWithError("a receipt did not close");
        // A shift holds a bounded number of receipts, as on a device.
        if (++receipts % 5000 == 0 && (kkt.PrintReportWithCleaning() != 0 || kkt.OpenSession() != 0))
            state.SkipWithError("the shift did not turn over");
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["receipts/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReceiptOfFiveItems)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();

// One line more on a receipt that holds as many lines as the argument: the time of a line should
// not grow with the receipt. The receipt is cancelled and filled again, untimed, before it reaches
// the device's limit of lines.
static void BM_LineOfALongReceipt(benchmark::State& state)
{
    constexpr int MaxLines = 1000;
    const int held = int(state.range(0));
    emulator::TEmulatorTestInterface::ResetDevices();
    driver::TZelvik kkt;
    kkt.StringForPrinting = QStringLiteral("Товар с названием средней длины");
    if (!OpenShift(kkt, state))
        return;
    const auto fill = [&] {
        for (int line = 0; line < held; ++line)
            if (kkt.Sale() != 0)
                return false;
        return true;
    };
    if (!fill()) {
        state.SkipWithError("the receipt was not filled");
        return;
    }
    int lines = held;
    for (auto _ : state) {
        if (lines == MaxLines) {
            state.PauseTiming();
            const bool filled = kkt.CancelCheck() == 0 && fill();
            lines = held;
            state.ResumeTiming();
            if (!filled) {
                state.SkipWithError("the receipt was not filled again");
                break;
            }
        }
        if (kkt.Sale() != 0) {
            state.SkipWithError("a sale failed");
            break;
        }
        ++lines;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LineOfALongReceipt)->Arg(10)->Arg(900)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();

// The store's first device grown by this many receipts after its last one, in its open shift,
// as SQLite itself writes them: a load that long takes minutes through the driver.
static bool GrowReceipts(int receipts)
{
    sqlite3* db = nullptr;
    bool grown = sqlite3_open(QFile::encodeName(emulator::TDeviceSet::StoreFilePath()).constData(), &db) == SQLITE_OK;
    const QByteArray sql = QByteArray(R"(
        BEGIN;
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
        INSERT INTO documents (device_id, number, body)
            SELECT 1, last.number + i, json_set(last.body, '$.number', last.number + i,
                '$.receipt', json_extract(last.body, '$.receipt') + i)
            FROM n, (SELECT number, body FROM documents WHERE device_id = 1 ORDER BY number DESC LIMIT 1) AS last;
        UPDATE devices SET state = json_set(CAST(state AS TEXT),
            '$.fn.documentCount', json_extract(CAST(state AS TEXT), '$.fn.documentCount') + %1,
            '$.fn.receiptNumber', json_extract(CAST(state AS TEXT), '$.fn.receiptNumber') + %1) WHERE id = 1;
        COMMIT;)")
                              .replace("%1", QByteArray::number(receipts));
    grown = grown && sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return grown;
}

// A store of two receipts grown by as many more as given, its connection closed.
static bool MakeGrownStore(benchmark::State& state, int receipts)
{
    emulator::TEmulatorTestInterface::ResetDevices();
    {
        driver::TZelvik kkt;
        if (!OpenShift(kkt, state))
            return false;
        for (int receipt = 0; receipt < 2; ++receipt) {
            kkt.Summ1 = 10000;
            if (kkt.Sale() != 0 || kkt.CloseCheck() != 0) {
                state.SkipWithError("a receipt did not close");
                return false;
            }
        }
    }
    emulator::TEmulatorTestInterface::ReloadDevices();
    if (receipts > 0 && !GrowReceipts(receipts)) {
        state.SkipWithError("the store did not grow");
        return false;
    }
    return true;
}

// A new program's first read of the store, every device brought up to its row as the first status
// read does, on a store of two receipts grown by as many more as the argument: the first read of
// a store of many receipts should cost what a small store's does.
static void BM_FirstReadOfAStore(benchmark::State& state)
{
    if (!MakeGrownStore(state, int(state.range(0))))
        return;
    for (auto _ : state) {
        emulator::TEmulatorTestInterface::ReloadDevices();
        if (const QString error = emulator::TDeviceSet::Instance().StoreError(); !error.isEmpty()) {
            state.SkipWithError(error.toStdString().c_str());
            break;
        }
    }
    emulator::TEmulatorTestInterface::ResetDevices();
}
BENCHMARK(BM_FirstReadOfAStore)->Arg(0)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A new program's first command, on a store of two receipts grown by as many more as given: the
// run stops, naming the failure, when the command answers false.
static void FirstCommandOfANewProgram(benchmark::State& state, int receipts, const char* failure,
    const std::function<bool(driver::TZelvik&)>& command)
{
    if (!MakeGrownStore(state, receipts))
        return;
    for (auto _ : state) {
        emulator::TEmulatorTestInterface::ReloadDevices();
        driver::TZelvik kkt;
        kkt.Password = 30;
        if (!command(kkt)) {
            state.SkipWithError(failure);
            break;
        }
    }
    emulator::TEmulatorTestInterface::ResetDevices();
}

// A new program's first status of the fiscal storage, which counts the unconfirmed documents and
// the tickets due.
static void BM_FirstStorageStatusOfAStore(benchmark::State& state)
{
    FirstCommandOfANewProgram(state, int(state.range(0)), "the storage's status did not read",
        [](driver::TZelvik& kkt) { return kkt.FNGetStatus() == 0; });
}
BENCHMARK(BM_FirstStorageStatusOfAStore)->Arg(0)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A new program's first receipt: a new document follows the latest, whatever the number before it.
static void BM_FirstReceiptOfAStore(benchmark::State& state)
{
    FirstCommandOfANewProgram(state, int(state.range(0)), "a receipt did not close", [](driver::TZelvik& kkt) {
        kkt.Price = 10000;
        kkt.Quantity = 1;
        kkt.Department = 1;
        kkt.Summ1 = 10000;
        return kkt.Sale() == 0 && kkt.CloseCheck() == 0;
    });
}
BENCHMARK(BM_FirstReceiptOfAStore)->Arg(0)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A new program's first read of another kind: each of those a program starting on a device may
// run first, by the first argument, on a store grown by as many receipts as the second.
struct TFirstRead {
    const char* Name;
    int (driver::TZelvik::*Read)();
};
const TFirstRead FirstReads[] = {
    {"GetECRStatus", &driver::TZelvik::GetECRStatus},
    {"GetShortECRStatus", &driver::TZelvik::GetShortECRStatus},
    {"GetCashReg", &driver::TZelvik::GetCashReg},
    {"GetOperationReg", &driver::TZelvik::GetOperationReg},
    {"FNGetInfoExchangeStatus", &driver::TZelvik::FNGetInfoExchangeStatus},
    {"FNGetUnconfirmedDocCount", &driver::TZelvik::FNGetUnconfirmedDocCount},
    {"FNGetCurrentSessionParams", &driver::TZelvik::FNGetCurrentSessionParams},
    {"FNGetFreeMemoryResource", &driver::TZelvik::FNGetFreeMemoryResource},
    {"FNGetExpirationTime", &driver::TZelvik::FNGetExpirationTime},
    {"FNGetFiscalizationResult", &driver::TZelvik::FNGetFiscalizationResult},
};

static void BM_FirstReadOfAKind(benchmark::State& state)
{
    const TFirstRead& read = FirstReads[state.range(0)];
    state.SetLabel(read.Name);
    FirstCommandOfANewProgram(state, int(state.range(1)), read.Name, [&read](driver::TZelvik& kkt) {
        kkt.RegisterNumber = 241;
        return (kkt.*read.Read)() == 0;
    });
}
BENCHMARK(BM_FirstReadOfAKind)
    ->ArgsProduct({benchmark::CreateDenseRange(0, int(std::size(FirstReads)) - 1, 1), {0, 50000}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv)
{
    QTemporaryDir home(QDir::current().filePath(QStringLiteral("bench_store-XXXXXX")));
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    QCoreApplication app(argc, argv);

    emulator::RegisterVirtualKKT();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
