// Memory dumps: a request opens the stream of one memory's blocks, each data call returns the
// next block, an interrupt closes the stream. The memories hold a fixed simulated content.
#include "emulator/commands/CommandTable.h"

#include "common/StringUtils.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/commands/DumpContent.h"
#include "emulator/model/VirtualDevice.h"
#include "driver/members/Connection.h"
#include "driver/members/Service.h"

namespace emulator {

namespace {

const int BlockSize = 32;

struct TMemory {
    int Code;
    int Blocks;
    const char* Description;
};

const TMemory Memories[] = {
    {0, 0, "Стационарная проверка ФП"},
    {1, 64, "Накопитель ФП1"},
    {2, 64, "Накопитель ФП2"},
    {3, 1, "Часы"},
    {4, 32, "Энергонезависимая память"},
    {5, 128, "Процессор ФП / Память программ ФП"},
    {6, 256, "Память программ"},
    {7, 64, "Оперативная память"},
    {8, 128, "Образ файловой системы"},
    {9, 128, "Образ uLinux"},
    {10, 128, "Исполняемый файл ПО"},
    {134, 64, "Память программ КЯ"},
};

const TMemory* FindMemory(int code)
{
    for (const TMemory& memory : Memories)
        if (memory.Code == code)
            return &memory;
    return nullptr;
}

} // namespace

// The same bytes every time, different for each memory and block.
QByteArray DumpBlock(int deviceCode, int block)
{
    QByteArray data(BlockSize, '\0');
    for (int i = 0; i < BlockSize; ++i)
        data[i] = char((deviceCode * 31 + block * BlockSize + i) & 0xFF);
    return data;
}

namespace {

// The memory dump being read: its device code (-1: none), the blocks it has and the next one.
struct TDumpStream {
    int DeviceCode = -1;
    int Count = 0;
    int Next = 0;
};

TDumpStream& DumpStream(TCommandContext& c) { return c.State<TDumpStream>(); }

int DoDampRequest(TCommandContext& c)
{
    return c.OnDevice(TAccess::SystemAdministrator, [&c](TVirtualDevice&) {
        const TMemory* memory = FindMemory(c.Values.DeviceCode);
        if (!memory)
            return Err::BadParameters;
        DumpStream(c) = {memory->Code, memory->Blocks, 0};
        c.Values.DataBlockNumber = memory->Blocks;
        c.Values.DeviceCodeDescription = QString::fromUtf8(memory->Description);
        return Err::Ok;
    });
}

int DoGetData(TCommandContext& c)
{
    return c.OnDevice(TAccess::SystemAdministrator, [&c](TVirtualDevice&) {
        TDumpStream& dump = DumpStream(c);
        if (dump.DeviceCode < 0)
            return Err::WrongOperation;
        if (dump.Next >= dump.Count)
            return Err::FNNoData;
        c.Values.DataBlockNumber = dump.Next;
        c.Values.DataBlock = DecodeCP1251(DumpBlock(dump.DeviceCode, dump.Next));
        ++dump.Next;
        return Err::Ok;
    });
}

int DoInterruptDataStream(TCommandContext& c)
{
    return c.OnDevice(TAccess::SystemAdministrator, [&c](TVirtualDevice&) {
        DumpStream(c) = {};
        return Err::Ok;
    });
}

} // namespace

std::span<const TCommandEntry> DumpCommands()
{
    static const TCommandEntry entries[] = {
        {M_DampRequest, DoDampRequest, ""},
        {M_GetData, DoGetData, ""},
        {M_InterruptDataStream, DoInterruptDataStream, ""},
    };
    return entries;
}

} // namespace emulator
