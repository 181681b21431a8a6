#pragma once
// What a window program lends the command families: the virtual KKT's dialogs and an image
// reader, which need Qt Widgets and Gui. A program without windows (the serial device) registers
// none, and the methods that need them answer "not supported".
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace emulator {

class TDeviceTables;

struct TWindowHooks {
    // Shows the properties dialog over the set of devices and applies what was accepted.
    std::function<int()> ShowProperties;
    // Shows the table editor over tables; nullopt when cancelled, else the code of taking the
    // edits into tables.
    std::function<std::optional<int>(TDeviceTables& tables)> EditTables;
    // The picture in the file as rows of 8-bit grey levels, all of one width; none when it
    // cannot be read.
    std::function<QList<QByteArray>(const QString& fileName)> ReadGreyImage;
};

void SetWindowHooks(TWindowHooks hooks);
// The hooks, or none when called off the application's thread or before a window program
// registered them: a dialog is only ever shown there.
const TWindowHooks* WindowHooksHere();
// The image reader, from any thread; none before a window program registered it.
std::function<QList<QByteArray>(const QString&)> GreyImageReader();

} // namespace emulator
