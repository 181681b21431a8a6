// The files the programs read that a user or another program writes: the first byte chooses the
// reader, the rest is the file.
#include "FuzzEntry.h"

#include "emulator/model/DeviceTables.h"
#include "emulator/model/TableFiles.h"
#include "platform/RegistryFormat.h"
#include "platform/widgets/PictureFile.h"
#include "wizard/OFDTemplate.h"
#include "wizard/Z8File.h"

#include <QImage>
#include <QSettings>
#include <QStringList>

namespace {

// Each reader except the tables one gets the bytes as a file, so it opens them by path; FileOf
// overwrites the previous input's file with the same suffix.
void ReadPicture(const QByteArray& file) { platform::ReadWholePicture(fuzz::FileOf(file, QStringLiteral(".bmp"))); }

void ReadTablesFile(const QByteArray& file)
{
    emulator::TDeviceTables tables;
    emulator::TablesFromCsv(file, tables);
}

void ReadSettingsFile(const QByteArray& file)
{
    // Asking for every key's value makes each stored value be read, not only the list of keys.
    QSettings settings(fuzz::FileOf(file, QStringLiteral(".conf")), platform::StoreFormat());
    for (const QString& key : settings.allKeys())
        settings.value(key);
}

void ReadOFDTemplate(const QByteArray& file)
{
    // EXmlError is the reader's expected answer to a malformed file and is dropped; any other
    // exception escapes and fails the input.
    try {
        wizard::LoadOFDTemplate(fuzz::FileOf(file, QStringLiteral(".xml")));
    } catch (const wizard::EXmlError&) {
    }
}

void ReadCustomerFile(const QByteArray& file)
{
    wizard::TRegParams params;
    // Likewise only EZ8FileError is swallowed.
    try {
        wizard::ReadZ8RegParams(fuzz::FileOf(file, QStringLiteral(".txt")), params);
    } catch (const wizard::EZ8FileError&) {
    }
}

// The first input byte modulo 5 picks by position, e.g. byte 7 gives 7 % 5 = 2, ReadSettingsFile;
// reordering changes which reader each kept corpus input reaches.
const fuzz::TReader Readers[] = {
    ReadPicture, ReadTablesFile, ReadSettingsFile, ReadOFDTemplate, ReadCustomerFile};

} // namespace

KKT_FUZZ_ENTRY(FileReaders) { return fuzz::ReadWithChosen(data, size, Readers); }
