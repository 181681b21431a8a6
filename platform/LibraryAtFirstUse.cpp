#include "platform/LibraryAtFirstUse.h"

#include <QString>
#include <dlfcn.h>
#include <stdexcept>

namespace platform {

QFunctionPointer LibraryFunction(const char* soname, const char* name)
{
    // dlopen counts its opens of a library and keeps it loaded: a second open finds the first.
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    void* function = library ? dlsym(library, name) : nullptr;
    if (!function) {
        const char* reason = dlerror();
        throw std::runtime_error(
            QStringLiteral("%1: %2")
                .arg(QString::fromLocal8Bit(soname), QString::fromLocal8Bit(reason ? reason : name))
                .toStdString());
    }
    return reinterpret_cast<QFunctionPointer>(function);
}

} // namespace platform
