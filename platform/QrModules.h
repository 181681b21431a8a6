#pragma once
// The QR encoder: the modules of a code, without any picture type.
#include <QByteArray>

namespace platform {

struct TQrModules {
    int Side = 0; // modules per row and column; 0 when the data does not fit
    QByteArray Dark; // Side * Side bytes, row by row: 1 a dark module, 0 a light one
};

// version 0 picks the smallest that holds the data; level 0 to 3 is L, M, Q, H.
TQrModules QrModules(const QByteArray& data, int version = 0, int level = 0);

} // namespace platform
