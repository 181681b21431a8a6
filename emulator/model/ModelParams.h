#pragma once
// The model parameters of the virtual device: numbered capability values with their
// descriptions, as ReadModelParam and ReadModelParamValue report them.
#include <QString>
#include <QVariant>
#include <QVector>

namespace emulator {

struct TModelParam {
    int Number = 0;
    QString Description;
    QVariant Value; // bool for a capability, int for a number
};

// Parameters 1 to 75 in order of number, of the ordinary model or of the one with the
// alternative table layout (parameter 28 set, the vending machine's number in table 16).
const QVector<TModelParam>& ModelParams(bool altLayout = false);
// nullptr when the model has no such parameter.
const TModelParam* FindModelParam(int number, bool altLayout = false);

// Identity of the model that the parameters describe.
namespace Model {
constexpr int ModelId = 37;
constexpr int FSTable = 18;
constexpr int OFDTable = 19;
constexpr int AutomatTable = 24;
constexpr int AltAutomatTable = 16;
} // namespace Model

} // namespace emulator
