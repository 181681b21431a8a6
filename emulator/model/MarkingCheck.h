#pragma once
// The virtual storage's check of a marking code: the local check of its crypto tail, the
// recognised code type, and the simulated marking server's answer, which finds a code good when
// the check digit of its GTIN is right.
#include <QByteArray>
#include <QJsonObject>

namespace emulator {

struct TMarkingCheck {
    QByteArray Code;
    int LocalResult = 0; // bit 0 checked with the key, bit 1 positive
    int LocalError = 0;
    int MarkingType2 = 0; // the code's kind by its check code
    int MarkingType = 0; // the driver's product code type
    int MarkingTypeEx = 0;
    int ServerError = 0; // 0 answered
    int ServerStatus = 0; // the answer's bits

    QJsonObject ToJson() const;
    static TMarkingCheck FromJson(const QJsonObject& json);
    bool operator==(const TMarkingCheck&) const = default;
};

// What the storage and the simulated server make of a code.
TMarkingCheck CheckMarkingCode(const QByteArray& code);

} // namespace emulator
