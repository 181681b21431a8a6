#pragma once
// Display texts of yes/no and of registration data that is not set; translated on every call.
#include <QString>
#include <QtGlobal>

QString BoolToYesNo(bool value);
QString GetBitStr(qint64 value, int bit);
QString GetINN(const QString& text);
QString GetRNM(const QString& text);
QString GetSerialNumber(const QString& text);
