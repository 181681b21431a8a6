#pragma once
// The customer's text files: the device parameters sent to the head office, the registration
// parameters it prepares, and the reports of a registration and of an archive close. Each line
// is an attribute name, a colon, a blank and the value.
#include "wizard/untController.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace wizard {

// The customer's receipt-sender address: a fixed value of its registration report and the
// default of its page (the tax authority's site is TaxOfficeSite).
inline const QString Z8SenderEmail = QStringLiteral("noreply@z8.example.ru");

struct TZ8KKTParamsRec {
    QString FactoryCode;
    QString KKTSerial;
    QString KKTModel;
    QString FNSerial;
    QString FNModel;
    QString KKTModelNumber;
    QString AutomatNumber;
};

struct TZ8CloseFNRec {
    QString UserName;
    QString Address;
    QString PayPlace;
    QString INN;
    QString RNM;
    QString KKTSerial;
    int FFD = 0;
    int SessionNumber = 0;
    QString Cashier;
    QString CashierINN;
    QString FNSerial;
    QDateTime DateTime;
    int DocNumber = 0;
    QString FiscalSign;
};

// Document types of the file names.
enum TZ8DocType { z8Registration = 1, z8Reregistration = 2, z8CloseFN = 3, z8KKTParams = 4 };

class EZ8FileError : public std::runtime_error {
public:
    explicit EZ8FileError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// "yyyymmdd_<type, 2 digits>_<factory code>_<serial>.txt".
QString Z8FileName(const QDate& date, int docType, const QString& factoryCode, const QString& serial);

// The most a registration parameters file may hold: a few dozen short lines, many times over.
inline constexpr qint64 MaxZ8FileBytes = 1024 * 1024;

// Reads the registration parameters into params, attribute by attribute; the first error stops
// it, with the fields read before it changed. A file above MaxZ8FileBytes is refused unread.
void ReadZ8RegParams(const QString& path, TRegParams& params);
// The same over lines already loaded.
void ReadZ8RegParams(const QStringList& lines, TRegParams& params);

QStringList Z8KKTParamsLines(const TZ8KKTParamsRec& rec);
QStringList Z8CloseFNLines(const TZ8CloseFNRec& rec);
QStringList Z8RegistrationLines(const TRegParams& params);
// Writes the lines as a text file in the ANSI code page; raises EZ8FileError when the file cannot be written.
void WriteTextFile(const QString& path, const QStringList& lines);

} // namespace wizard
