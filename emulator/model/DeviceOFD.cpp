// The fiscal storage's exchange with the outside: the virtual operator's tickets and the OKP
// key update.
#include "emulator/model/VirtualDevice.h"

#include "emulator/model/DeviceErrors.h"

namespace emulator {

namespace {

// The parameter the key-update command carries; the test bench sends the same by default.
const QByteArray OKPKeyUpdateParameter = QByteArray::fromHex("00000000");
constexpr quint8 KeysUpdatedNow = 0x02;
constexpr quint8 KeysAlreadyUpdated = 0xFE;
constexpr int UpdateNotNeeded = 254;

} // namespace

void TVirtualDevice::ExchangeWithOFD()
{
    const int tickets = TicketsDue();
    if (tickets == 0)
        return;
    FFN.LifeState = FFN.LifeStateAfter(tickets);
    FFN.DeliverTickets(Now(), FConfig.OFDTicketDelay);
    // Tickets change documents already written, so the documents are written anew.
    FDocumentsRewritten = true;
    Touch();
}

int TVirtualDevice::TicketsDue() const
{
    return FConfig.OFDTicketDelay == OFDNever ? 0 : FFN.TicketsDue(Now(), FConfig.OFDTicketDelay);
}

TFNDocument TVirtualDevice::AsTicketsLeave(const TFNDocument& document, int tickets) const
{
    TFNDocument seen = document;
    if (FFN.TicketDue(document, tickets)) {
        seen.TicketReceived = true;
        seen.TicketTime = document.When.addSecs(FConfig.OFDTicketDelay);
    }
    return seen;
}

int TVirtualDevice::UpdateOKPKeys(const QByteArray& parameter, quint8& answer)
{
    if (parameter != OKPKeyUpdateParameter)
        return Err::BadParameters;
    if (!Fiscal())
        return Err::FNWrongState;
    answer = FFN.KeysUpdated ? KeysAlreadyUpdated : KeysUpdatedNow;
    FFN.KeysUpdated = true;
    Touch();
    return Err::Ok;
}

int TVirtualDevice::ConfirmNotification(int number, quint16 checkSum)
{
    if (!FNotifications.Confirm(number, checkSum))
        return Err::FNBadParameters;
    Touch();
    return Err::Ok;
}

void TVirtualDevice::KeyUpdateState(int& resultCode, int& status) const
{
    // Bits 2 and up of the status count the updated keys.
    resultCode = FFN.KeysUpdated ? 0 : UpdateNotNeeded;
    status = FFN.KeysUpdated ? KeysUpdatedNow << 2 : 0;
}

} // namespace emulator
