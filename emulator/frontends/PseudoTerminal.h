#pragma once
// The device end of a pseudo-terminal: the master, read and written without blocking, and the
// slave in raw mode, held open so that the master stays readable while no host has the port.
#include <QString>

namespace emulator {

class TPseudoTerminal {
public:
    // Raises std::runtime_error when no pseudo-terminal can be had.
    TPseudoTerminal();
    ~TPseudoTerminal();
    TPseudoTerminal(const TPseudoTerminal&) = delete;
    TPseudoTerminal& operator=(const TPseudoTerminal&) = delete;

    int Master() const { return FMaster; }
    // What a host opens, e.g. /dev/pts/3.
    QString SlavePath() const { return FSlavePath; }

private:
    int FMaster = -1;
    int FSlave = -1;
    QString FSlavePath;
};

} // namespace emulator
