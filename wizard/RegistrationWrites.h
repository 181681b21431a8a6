#pragma once
// The device table fields a registration or the OFD link set-up writes, as a list that is
// checked against the device's field structures before the first of them is written, so that a
// value the device would refuse leaves every table as it was.
#include "wizard/untController.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace wizard {

struct TFieldWrite {
    enum TKind {
        // WriteTableString.
        Text,
        // WriteTableInteger: as text into a string field, as a number otherwise.
        Integer,
        // WriteTableValue: row 1, a number, without asking the field's structure.
        Raw,
    };
    TKind Kind = Text;
    int Table = 0;
    int Row = 1;
    int Field = 0;
    QVariant Value;
    // What the pages call the value; the device's own field name when empty.
    QString Caption;
};

QList<TFieldWrite> FFDVersionWrites(bool altLayout, int ffd);
QList<TFieldWrite> OFDServerWrites(const TRegParams& params);
// The table writes of the registration procedure before its document, in their order.
QList<TFieldWrite> RegistrationWrites(const TRegParams& params, bool altLayout);
// The extended reasons of a re-registration, written once the document is open.
std::optional<TFieldWrite> ReasonMaskWrite(const TRegParams& params, bool altLayout);

// Refuses, naming the field, the first value its field cannot hold: a text too long or outside
// the device's code page, a number outside the field's range. Writes nothing.
void CheckFields(const QList<TFieldWrite>& writes);
void WriteField(const TFieldWrite& write);
void WriteFields(const QList<TFieldWrite>& writes);

} // namespace wizard
