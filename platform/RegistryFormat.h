#pragma once
// The settings store's file format, registered with QSettings so that Qt keeps the cache, batches
// the writes, locks the file, merges other processes' changes and saves atomically.
//
// A file is "[General]" and one line "<name>=<type>:<payload>" per value, typed as in a .reg file
// (dword, sz, binary). Names and payloads escape backslash, control characters, a blank at either
// end and, in names, "=" and a leading "[", ";" or "#". Other sections, comments and lines
// without "=" are ignored. Values are written in the order they were first stored.
//
// Inside QSettings a value is keyed by StoreKey(name), so that names differing only in case are
// one value and no name is read as a group path; it holds a TStoredValue.
#include <QMetaType>
#include <QSettings>
#include <QString>

namespace platform {

struct TStoredValue {
    QString name; // as first written
    QString raw; // "<type>:<payload>", payload unescaped
    qint64 order = 0;
};

QSettings::Format StoreFormat();
QString StoreKey(const QString& name);
// Later than every value read from a file and than every order given before in this process.
qint64 NewValueOrder();
// What an empty key's file holds.
QByteArray EmptyStoreFile();

} // namespace platform

Q_DECLARE_METATYPE(platform::TStoredValue)
