#pragma once
// The printed tape as a picture: 576 dots wide, the text in the height of each font, raster lines
// dot for dot, and barcodes drawn as the device prints them (QR codes by libqrencode, the other
// symbologies by libzint), so a person sees what was printed.
#include "emulator/model/PrintJournal.h"

#include <QImage>
#include <QRect>
#include <QString>

namespace emulator {

// White paper with black print, one pixel a dot. parts, when given, gets the rectangle each
// line takes on the picture.
QImage RenderTape(const QVector<TJournalLine>& lines, QVector<QRect>* parts = nullptr);
// The picture of a barcode alone, one pixel a dot; a null image when the data cannot be encoded.
QImage RenderBarcode(const TBarcodePrint& barcode);
// The picture of a device's latest lines (at most maxLines), saved beside the device store.
QImage SaveTapePicture(int deviceId, int maxLines = 400);

} // namespace emulator
