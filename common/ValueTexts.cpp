/*
 * Turns flags and registration fields into translated display texts; an empty field becomes a
 * translated placeholder, and any other text is returned as it is.
 */
#include "common/ValueTexts.h"

#include "common/BinUtils.h"
#include "common/LangUtils.h"

QString BoolToYesNo(bool value) { return value ? GetRes("[да]") : GetRes("[нет]"); }

QString GetBitStr(qint64 value, int bit) { return BoolToYesNo(TestBit(value, bit)); }

QString GetINN(const QString& text) { return text.isEmpty() ? GetRes("не задан") : text; }

QString GetRNM(const QString& text) { return text.isEmpty() ? GetRes("не задан") : text; }

QString GetSerialNumber(const QString& text) { return text.isEmpty() ? GetRes("не введен") : text; }
