// Marking codes: the check and its pending result, accept and decline, the buffer of accepted
// results, and a code bound to the receipt's last item.
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/FNTagValues.h"
#include "emulator/model/VirtualDevice.h"

#include <QJsonArray>
#include <algorithm>

namespace emulator {

namespace {

constexpr int MarkingBufferSize = 100;
constexpr int MarkingCodeTag = 2000;

} // namespace

int TVirtualDevice::CheckMarking(const QByteArray& code, const TMarkingCheck*& result)
{
    if (code.isEmpty())
        return Err::FNBadParameters;
    if (!Fiscal())
        return Err::FNWrongState;
    FMarkingCheck = CheckMarkingCode(code);
    FMarkingPending = true;
    result = &FMarkingCheck;
    Touch();
    return Err::Ok;
}

int TVirtualDevice::SendItemMarking(const QByteArray& code, const TMarkingCheck*& result)
{
    if (code.isEmpty())
        return Err::FNBadParameters;
    // Only a code checked and accepted goes with an item, and its accepted check with it: a second
    // item needs a check of its own.
    const auto accepted = std::find_if(FMarkingBuffer.cbegin(), FMarkingBuffer.cend(),
        [&code](const TMarkingCheck& check) { return check.Code == code; });
    if (accepted == FMarkingBuffer.cend())
        return Err::FNMissingData;
    const int sent = FNSendTagOperation(TFNTag{MarkingCodeTag, FNTagType::ByteArray, QString::fromLatin1(code)});
    if (sent != Err::Ok)
        return sent;
    FMarkingCheck = *accepted;
    FMarkingBuffer.erase(accepted);
    result = &FMarkingCheck;
    Touch();
    return Err::Ok;
}

int TVirtualDevice::AcceptMarking(int& serverStatus)
{
    if (!FMarkingPending)
        return Err::FNWrongState;
    if (FMarkingBuffer.size() >= MarkingBufferSize)
        return Err::FNTooManyItems;
    FMarkingBuffer.append(FMarkingCheck);
    FMarkingPending = false;
    serverStatus = FMarkingCheck.ServerStatus;
    Touch();
    return Err::Ok;
}

int TVirtualDevice::DeclineMarking(int& serverStatus)
{
    if (!FMarkingPending)
        return Err::FNWrongState;
    FMarkingPending = false;
    serverStatus = FMarkingCheck.ServerStatus;
    Touch();
    return Err::Ok;
}

int TVirtualDevice::ClearMarkingBuffer()
{
    FMarkingBuffer.clear();
    FMarkingPending = false;
    Touch();
    return Err::Ok;
}

QJsonObject TVirtualDevice::MarkingToJson() const
{
    QJsonArray buffer;
    for (const TMarkingCheck& check : FMarkingBuffer)
        buffer.append(check.ToJson());
    return QJsonObject{{"pending", FMarkingPending}, {"check", FMarkingCheck.ToJson()}, {"buffer", buffer}};
}

void TVirtualDevice::MarkingFromJson(const QJsonObject& json)
{
    FMarkingPending = json.value("pending").toBool();
    FMarkingCheck = TMarkingCheck::FromJson(json.value("check").toObject());
    FMarkingBuffer.clear();
    for (const auto& v : json.value("buffer").toArray())
        FMarkingBuffer.append(TMarkingCheck::FromJson(v.toObject()));
}

} // namespace emulator
