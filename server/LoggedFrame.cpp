#include "server/LoggedFrame.h"
#include "common/BinUtils.h"
#include "common/LogFile.h"
#include <QStringList>
#include <algorithm>
#include <vector>

namespace server {

namespace {

constexpr quint8 EscapeByte = 0x9F;
constexpr int BytesPerLine = 20;
constexpr int PasswordSize = 4;

struct TUnescaped {
    qsizetype At = 0; // first wire byte
    qsizetype Size = 1; // wire bytes
    quint8 Value = 0;
};

std::vector<TUnescaped> Unescaped(const QByteArray& wire, const TFrameLayout& layout)
{
    std::vector<TUnescaped> bytes;
    for (qsizetype i = 0; i < wire.size(); ++i) {
        TUnescaped b{i, 1, quint8(wire[i])};
        if (layout.Escapes && i >= layout.Unescaped && b.Value == EscapeByte && i + 1 < wire.size()) {
            b.Size = 2;
            b.Value = quint8(wire[i + 1]) == 0x81 ? 0x8F : EscapeByte;
            ++i;
        }
        bytes.push_back(b);
    }
    return bytes;
}

} // namespace

void LogCommandFrame(const TLogger& logger, const QByteArray& wire, const TFrameLayout& layout)
{
    if (!GlobalLogger().Enabled())
        return;
    const std::vector<TUnescaped> bytes = Unescaped(wire, layout);
    const size_t data = size_t(layout.DataAt);
    const bool extended = bytes.size() > data && bytes[data].Value == 0xFF;
    const size_t codeSize = extended ? 2 : 1;
    const bool keyLoading = bytes.size() > data + 1 && bytes[data].Value == 0xFE && bytes[data + 1].Value == 0xE9;
    const size_t shown = keyLoading ? data + 2 : bytes.size();
    // A key-loading command shows its code alone, unmasked.
    const size_t passwordFrom = keyLoading ? shown : data + codeSize;
    const size_t dataEnd = bytes.size() >= size_t(layout.Trailer) ? bytes.size() - size_t(layout.Trailer) : 0;
    const size_t passwordTo = std::min(passwordFrom + PasswordSize, dataEnd);

    // The check bytes of a frame with a password would give the password back.
    const bool masked = passwordTo > passwordFrom;

    QStringList hex;
    for (size_t i = 0; i < shown && i < bytes.size(); ++i) {
        // One mask a byte as sent unescaped: the width must not tell which bytes were escaped.
        if ((i >= passwordFrom && i < passwordTo) || (masked && i >= dataEnd)) {
            hex.append(QStringLiteral("**"));
            continue;
        }
        for (qsizetype w = 0; w < bytes[i].Size; ++w)
            hex.append(StrToHex(wire.mid(bytes[i].At + w, 1)));
    }
    for (qsizetype line = 0; line < hex.size() || line == 0; line += BytesPerLine)
        logger.Debug(QStringLiteral("-> ") + hex.mid(line, BytesPerLine).join(QLatin1Char(' ')));
}

} // namespace server
