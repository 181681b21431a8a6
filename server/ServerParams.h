#pragma once
// Change kinds of the server's port and client lists, the server's settings, and the integer
// kinds of variant the server's object accepts.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace server {

enum TChangeType { ctInsert = 0, ctRemove = 1, ctChange = 2 };

template <class T> using TListEvent = std::function<void(T* sender, TChangeType change)>;

// The idle time of a port's lock, in seconds, as the window can show it.
inline constexpr int MaxCloseTimeoutSeconds = 32767;

struct TServerParams {
    int TCPPort = 211;
    bool TCPEnabled = false;
    bool AutoPortClose = false;
    bool AutoRecCancel = false;
    int CloseTimeout = 10000; // ms

    // Defaults, replaced by each value the key holds; a missing key gives defaults, and a value
    // that cannot be read is told by its name and keeps its default.
    void LoadFromRegistry();
    // False when the file could not be written (the error is logged); the settings stay in force
    // for this run either way.
    bool SaveToRegistry() const;
    // Defaults, then each argument judged by its second character: /a, /pN (seconds, bounded to
    // 0..MaxCloseTimeoutSeconds), /r, /tN.
    void LoadFromCommandLine(const QStringList& arguments);
    // The command line when there is any argument (program name excluded), else the registry.
    void Load(const QStringList& arguments);
};

// The integer kinds of variant; the character kinds do not count as integers.
bool IsIntegerVariant(const QVariant& value);

inline const QString ServerParamsKey = QStringLiteral("\\SOFTWARE\\Veldar\\Zelvik\\K7\\Params");

// The process-wide settings; readers on any thread get a consistent copy.
TServerParams GetServerParams();
void SetServerParams(const TServerParams& params);

} // namespace server
