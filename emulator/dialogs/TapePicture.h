#pragma once
// The printed tape as a picture: 576 dots wide, the text in the height of each font, raster lines
// dot for dot, and barcodes drawn as the device prints them (QR codes by libqrencode, the other
// symbologies by libzint), so a person sees what was printed.
#include "emulator/model/PrintJournal.h"

#include <QImage>
#include <QRect>
#include <QString>

namespace emulator {

// The tallest tape picture: about eight metres of paper.
constexpr int MaxTapeDots = 65536;

// White paper with black print, one pixel a dot, at most MaxTapeDots high: the lines that do
// not fit are the first ones. parts, when given, gets the rectangle each line takes on the
// picture (an empty one for a line left off).
QImage RenderTape(const QVector<TJournalLine>& lines, QVector<QRect>* parts = nullptr);
// The picture of a barcode alone, one pixel a dot; a null image when the data cannot be encoded.
QImage RenderBarcode(const TBarcodePrint& barcode);
// The picture of a device's latest lines as stored (TPrintJournal::Latest), whichever process
// printed them, saved beside the device store.
QImage SaveTapePicture(int deviceId);

} // namespace emulator
