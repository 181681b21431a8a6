/*
 * Keeps one process-wide set of window hooks behind a mutex. SetWindowHooks stores them and marks
 * them registered, WindowHooksHere gives a pointer only on the application's thread, and
 * GreyImageReader returns a copy of the reader for any thread.
 */
#include "emulator/commands/WindowHooks.h"

#include <QCoreApplication>
#include <QThread>
#include <mutex>

namespace emulator {

namespace {

std::mutex HooksLock;
TWindowHooks Hooks;
bool Registered = false;

} // namespace

void SetWindowHooks(TWindowHooks hooks)
{
    std::lock_guard guard(HooksLock);
    Hooks = std::move(hooks);
    Registered = true;
}

const TWindowHooks* WindowHooksHere()
{
    const auto* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return nullptr;
    std::lock_guard guard(HooksLock);
    return Registered ? &Hooks : nullptr;
}

std::function<QList<QByteArray>(const QString&)> GreyImageReader()
{
    std::lock_guard guard(HooksLock);
    return Hooks.ReadGreyImage;
}

} // namespace emulator
