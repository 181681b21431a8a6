/*
 * Puts the logger's name and a space in front of each line and passes it on to GlobalLogger. Info
 * and Debug drop the line when Enabled is false, but Error passes it on either way. The method,
 * separator and data writers all go through Info or Debug. WriteData checks Enabled once, before
 * making any hex.
 */
#include "common/untLogger.h"

#include "common/BinUtils.h"
#include "common/LogFile.h"

namespace {
// At 20 bytes a line, a 45-byte packet becomes three lines of 20, 20 and 5 bytes.
constexpr int BytesPerLine = 20;
}

TLogger::TLogger(const QString& name) : FName(name) {}

bool TLogger::Enabled() const { return GlobalLogger().Enabled(); }

void TLogger::Info(const QString& message) const
{
    if (Enabled())
        GlobalLogger().Info(FName + ' ' + message);
}

void TLogger::Debug(const QString& message) const
{
    if (Enabled())
        GlobalLogger().Debug(FName + ' ' + message);
}

void TLogger::Error(const QString& message, const std::exception* err) const
{
    // Unlike Info and Debug, Error does not check Enabled here, so errors are passed on even while
    // logging is off.
    if (err)
        GlobalLogger().Error(FName + ' ' + message + " (" + QString::fromUtf8(err->what()) + ')');
    else
        GlobalLogger().Error(FName + ' ' + message);
}

void TLogger::WriteMethodName(const QString& methodName) const { Debug(methodName); }

void TLogger::WriteMethodValue(const QString& methodName, const QVariant& value) const
{
    // A bool is spelled True or False instead of QVariant's lowercase toString text; every other
    // type uses toString.
    const QString text = value.typeId() == QMetaType::Bool ? (value.toBool() ? "True" : "False") : value.toString();
    Debug(methodName + ": " + text);
}

void TLogger::WriteSeparator() const { Info(QString(60, u'-')); }

void TLogger::WriteTxData(const QByteArray& data) const { WriteData(QStringLiteral("-> "), data); }

void TLogger::WriteRxData(const QByteArray& data) const { WriteData(QStringLiteral("<- "), data); }

void TLogger::WriteData(const QString& prefix, const QByteArray& data) const
{
    if (!Enabled())
        return;
    qsizetype pos = 0;
    // A do-while runs the body once before testing pos, so empty data still writes its one line; a
    // plain while would write nothing.
    do {
        Debug(prefix + StrToHex(data.mid(pos, BytesPerLine)));
        pos += BytesPerLine;
    } while (pos < data.size());
}
