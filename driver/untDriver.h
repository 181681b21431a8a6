#pragma once
// The test bench's driver object: the binding class with every part of the driver members and
// the typed helpers that pages share, reached through Driver(). A unit that calls only some
// parts includes driver/DriverView.h instead, which says how one operation runs at a time.
#include "driver/DriverView.h"
#include "driver/LumeqLib_TLB.h"

#include <QByteArray>
#include <memory>
#include <optional>

namespace driver {

class TDriver : public TZelvik, public TDriverHelpers {
public:
    TDriver();
    ~TDriver() override;

    using TAnswer = TDriverAnswer;
    using TZelvik::CallMethod;
    using TZelvik::GetProperty;
    using TZelvik::SetProperty;

private:
    friend class TDriverHelpers;

    // After every method that answers a result code, with the method's name.
    void MethodAnswered(const char* name);
    // Reads the answer's exchange bytes while the control still holds them.
    void KeepExchange();

    std::optional<TDriverAnswer> FAnswer;
    bool FExchangeUnread = false;
    // The control as the members reach it: every call passes on to it, and method answers are
    // kept on the way back.
    std::unique_ptr<IZelvik50> FAnsweringControl;
};

} // namespace driver
