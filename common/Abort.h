#pragma once
// The silent abort: a handler that raises it stops without a message box (TDriver::Check, the
// pages' Check, a wizard page that stops "Далее >"). Its text is the one a report prints when it
// ends on it.
#include <exception>

class EAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};
