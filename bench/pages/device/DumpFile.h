#pragma once
// Saving a memory image of the device, from the dump page and from its hex view alike.
#include <QByteArray>

class QWidget;

namespace bench {

// Asks for a file and writes the image's bytes into it, exactly its length; false when cancelled.
bool SaveDumpFile(QWidget* parent, const QByteArray& image);

} // namespace bench
