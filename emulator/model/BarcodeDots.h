#pragma once
// A barcode as the device's dots, drawn as the device prints it (QR codes by libqrencode, the
// other symbologies by libzint). The device measures what it is asked to print with it; the tape
// picture draws it.
#include "emulator/model/PrintJournal.h"

#include <QByteArray>

namespace emulator {

struct TBarcodeDots {
    int Width = 0; // 0 when the data cannot be encoded
    int Height = 0;
    QByteArray Grey; // Width * Height grey levels, row by row: 0 black, 255 white
};

// The bars and the text below them where the code asks for it; the text above is the picture's.
TBarcodeDots EncodeBarcode(const TBarcodePrint& barcode);

// The human-readable text of a 1D code: 1 below, 2 above, 3 both.
inline bool TextBelow(const TBarcodePrint& barcode) { return barcode.TextPosition == 1 || barcode.TextPosition == 3; }
inline bool TextAbove(const TBarcodePrint& barcode) { return barcode.TextPosition == 2 || barcode.TextPosition == 3; }

} // namespace emulator
