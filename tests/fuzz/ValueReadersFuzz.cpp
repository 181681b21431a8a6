// The values that come from outside in pieces of a larger input: an amount typed into a field, a
// marking code, the TLV items a program sends to the fiscal storage, a data block's call. The
// first byte chooses the reader, the rest is the value.
#include "FuzzEntry.h"

#include "bench/pages/fiscal/gs1_parser.h"
#include "common/InputValues.h"
#include "emulator/model/FNTagValues.h"
#include "server/DataBlockInterpreter.h"
#include "server/DataBlockWire.h"

#include <QVector>
#include <cstdlib>

namespace {

// What the amount reader takes it writes back to the same amount.
void ReadAmount(const QByteArray& value)
{
    fuzz::TInput input(reinterpret_cast<const uint8_t*>(value.constData()), size_t(value.size()));
    const int decimals = input.Byte() % 5;
    const auto rounding = input.Byte() % 2 ? TCurrRounding::HalfToEven : TCurrRounding::PastNearlyHalf;
    const std::optional<qint64> amount = StrToCurr(QString::fromUtf8(input.Rest()), decimals, MaxSummCurrency, rounding);
    if (amount && StrToCurr(CurrToStr(*amount, decimals), decimals, MaxSummCurrency, rounding) != amount)
        std::abort();
}

void ReadMarkingCode(const QByteArray& value)
{
    TMarkingDesc desc{};
    parse_gs1(QByteArrayView(value), desc);
}

// Nested as STLV items are, a few levels deep.
void ReadTLV(const QByteArray& value, int depth)
{
    QVector<emulator::TTLVMember> items;
    emulator::SplitTLV(value, items);
    if (depth < 4)
        for (const emulator::TTLVMember& item : items)
            ReadTLV(item.Value, depth + 1);
}

void ReadTLV(const QByteArray& value) { ReadTLV(value, 0); }

// A connection's calls one after another, each an operation byte and a length-prefixed payload.
void ReadDataBlocks(const QByteArray& value)
{
    server::TDataBlockInterpreter interpreter;
    fuzz::TInput input(reinterpret_cast<const uint8_t*>(value.constData()), size_t(value.size()));
    while (!input.AtEnd()) {
        const quint8 op = input.Byte();
        try {
            interpreter.Execute(op, input.Chunk());
        } catch (const server::datablock::EMalformed&) {
        }
    }
}

const fuzz::TReader Readers[] = {ReadAmount, ReadMarkingCode, ReadTLV, ReadDataBlocks};

} // namespace

KKT_FUZZ_ENTRY(ValueReaders) { return fuzz::ReadWithChosen(data, size, Readers); }
