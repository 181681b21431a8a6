// The print buffer, document attributes, the cliche and trailer on their own, and the user font.
#include "emulator/model/VirtualDevice.h"

#include "emulator/model/DeviceErrors.h"

#include <QCryptographicHash>

namespace emulator {

namespace {

// A user font holds up to 256 glyphs in the cell of font 1, each row of dots in whole bytes.
const int UserFontGlyphs = 256;

// The factory fonts' image: what the hash of a device without a user font covers.
const QByteArray FactoryFonts = QByteArrayLiteral("factory fonts 1-7");

} // namespace

bool TVirtualDevice::HasFont(int font) const
{
    return CharWidth(font) != 0 || (font == UserFont && !FUserFont.isEmpty());
}

int TVirtualDevice::PrintBufferLine(int index, int format, QString& line) const
{
    if (index < 0 || index >= FPrintBuffer.size() || format < 0 || format > 2)
        return Err::BadParameters;
    const QString& printed = FPrintBuffer[index];
    if (format == 0) {
        line = printed;
        return Err::Ok;
    }
    line.clear();
    for (QChar c : printed) {
        if (c.unicode() >= 0x20)
            line.append(c);
        else if (format == 2)
            line.append(QStringLiteral("[%1]").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper());
    }
    return Err::Ok;
}

void TVirtualDevice::ClearPrintBuffer()
{
    FPrintBuffer.clear();
    FPrintedLines = 0;
}

int TVirtualDevice::PrintAttribute(int number, const QString& value)
{
    if (number < 0 || number > 255 || value.isEmpty())
        return Err::BadParameters;
    for (const QString& line : value.split(QLatin1Char('\n')))
        Print(line);
    Touch();
    return Err::Ok;
}

int TVirtualDevice::LoadUserFont(const QByteArray& font)
{
    const int glyphBytes = (CharWidth(1) + 7) / 8 * CharHeight(1);
    if (font.isEmpty() || font.size() % glyphBytes != 0 || font.size() > UserFontGlyphs * glyphBytes)
        return Err::BadParameters;
    FUserFont = font;
    Touch();
    return Err::Ok;
}

int TVirtualDevice::ResetUserFont()
{
    FUserFont.clear();
    Touch();
    return Err::Ok;
}

QByteArray TVirtualDevice::FontHash() const
{
    return QCryptographicHash::hash(FUserFont.isEmpty() ? FactoryFonts : FUserFont, QCryptographicHash::Sha1);
}

int TVirtualDevice::PrintCliche()
{
    PrintClicheLines();
    Touch();
    return Err::Ok;
}

int TVirtualDevice::PrintTrailer()
{
    PrintTrailerLines();
    Touch();
    return Err::Ok;
}

int TVirtualDevice::FinishDocument(bool withTrailer)
{
    if (ReceiptOpen())
        return Err::ReceiptOpen;
    EndDocument(withTrailer);
    return Err::Ok;
}

} // namespace emulator
