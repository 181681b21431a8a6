#pragma once
// Integer settings read at a program's start: a value of another type is told on the standard
// error with its file, once for each file and name, and its default is used, so that the rest of
// the settings is read on.
#include "platform/Registry.h"

int ReadIntegerOrDefault(const platform::TRegistry& reg, const QString& name, int fallback);
