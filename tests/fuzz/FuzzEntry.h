#pragma once
// One entry point per family of readers that take outside input: the bytes of one input in, 0 out.
// Built into a fuzz target (KKT_FUZZ_TARGET defined) it is the fuzzer's entry; in every other
// build it is listed under its family's name, and the corpus replay test calls it.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <map>

namespace fuzz {

using TEntry = int (*)(const uint8_t* data, size_t size);

// The listed entries by family.
std::map<QString, TEntry>& Entries();
bool List(const char* family, TEntry entry);

// A fuzz target's process as a program's: data and settings in a folder of its own, and an
// application object.
void PrepareProcess();

// A file holding these bytes, named with this suffix; it is replaced at the next call.
QString FileOf(const QByteArray& bytes, const QString& suffix);

// An input taken apart from its front.
class TInput {
public:
    TInput(const uint8_t* data, size_t size) : FData(reinterpret_cast<const char*>(data), qsizetype(size)) {}
    bool AtEnd() const { return FPos >= FData.size(); }
    // 0 at the end.
    quint8 Byte() { return AtEnd() ? 0 : quint8(FData[FPos++]); }
    // A length byte and that many bytes, or what is left when fewer are.
    QByteArray Chunk()
    {
        const qsizetype length = Byte();
        const QByteArray chunk = FData.mid(FPos, length);
        FPos += chunk.size();
        return chunk;
    }
    QByteArray Rest()
    {
        const QByteArray rest = FData.mid(FPos);
        FPos = FData.size();
        return rest;
    }

private:
    QByteArray FData;
    qsizetype FPos = 0;
};

// One of a family's readers, given the rest of the input.
using TReader = void (*)(const QByteArray& rest);

// The first byte of the input chooses the reader.
template <size_t Count> int ReadWithChosen(const uint8_t* data, size_t size, const TReader (&readers)[Count])
{
    TInput input(data, size);
    const TReader read = readers[input.Byte() % Count];
    read(input.Rest());
    return 0;
}

} // namespace fuzz

#ifdef KKT_FUZZ_TARGET
#define KKT_FUZZ_ENTRY(family)                                                                                        \
    static int family##Input(const uint8_t* data, size_t size);                                                       \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)                                           \
    {                                                                                                                  \
        fuzz::PrepareProcess();                                                                                        \
        return family##Input(data, size);                                                                              \
    }                                                                                                                  \
    static int family##Input(const uint8_t* data, size_t size)
#else
#define KKT_FUZZ_ENTRY(family)                                                                                        \
    static int family##Input(const uint8_t* data, size_t size);                                                       \
    [[maybe_unused]] static const bool family##Listed = fuzz::List(#family, &family##Input);                           \
    static int family##Input(const uint8_t* data, size_t size)
#endif
