// The inputs the fuzz targets found or started from, kept under corpus/<family>/, replayed
// through the same entry points in every build: none may crash a reader, nor trip the address and
// undefined-behaviour checks of a build that has them.
#include "FuzzEntry.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

TEST(FuzzCorpus, EveryKeptInputIsReadThroughItsFamilysEntry)
{
    const QDir corpus(QStringLiteral(KKT_FUZZ_CORPUS));
    const QStringList families = corpus.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const auto& [family, entry] : fuzz::Entries())
        EXPECT_TRUE(families.contains(family)) << "no corpus for " << family.toStdString();
    for (const QString& family : families) {
        SCOPED_TRACE(family.toStdString());
        const auto entry = fuzz::Entries().find(family);
        ASSERT_NE(entry, fuzz::Entries().end()) << "a corpus without its entry";
        const QDir folder(corpus.filePath(family));
        const QStringList inputs = folder.entryList(QDir::Files, QDir::Name);
        EXPECT_FALSE(inputs.isEmpty());
        for (const QString& name : inputs) {
            SCOPED_TRACE(name.toStdString());
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray input = file.readAll();
            EXPECT_EQ(entry->second(reinterpret_cast<const uint8_t*>(input.constData()), size_t(input.size())), 0);
        }
    }
}
