#pragma once
// Settings read at a program's start: a value of another type is told on the standard error with
// its file, once for each file and name, in the interface's language, and its default is used, so
// that the rest of the settings is read on. A save that fails is told to the user, with the file.
#include "platform/Registry.h"
#include <stdexcept>

int ReadIntegerOrDefault(const platform::TRegistry& reg, const QString& name, int fallback);
QString ReadStringOrDefault(const platform::TRegistry& reg, const QString& name, const QString& fallback);
// A binary value of the given size; one of another size is of another type too.
QByteArray ReadBinaryOrDefault(
    const platform::TRegistry& reg, const QString& name, qsizetype size, const QByteArray& fallback);

// The error shown when the settings of the key could not be written: it names the file.
std::runtime_error SettingsNotSaved(const QString& key);
