#pragma once
// Saving a memory image of the device, from the dump page and from its hex view alike.
#include <QByteArray>
#include <QtGlobal>

class QWidget;

namespace bench {

// The most a reference file of a memory image may hold, well above any memory the device dumps.
constexpr qint64 MaxDumpFileBytes = 16 * 1024 * 1024;

// Asks for a file and writes the image's bytes into it, exactly its length; false when cancelled.
bool SaveDumpFile(QWidget* parent, const QByteArray& image);

} // namespace bench
