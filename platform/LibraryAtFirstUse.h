#pragma once
// System libraries that a program needs only for some of its work (the device store, barcodes,
// QR codes), loaded by the first call that needs them instead of by the loader at every start.
#include <QtGlobal>

namespace platform {

// The function `name` of the library whose file name is `soname` (its SONAME, as the linker would
// have recorded it), loading the library on the first call; raises std::runtime_error naming both
// when either is missing. The library stays loaded; it may be called from any thread.
QFunctionPointer LibraryFunction(const char* soname, const char* name);

template <typename TFunction> TFunction* LibraryFunction(const char* soname, const char* name)
{
    return reinterpret_cast<TFunction*>(LibraryFunction(soname, name));
}

// A unit's table of a library's functions (a struct of KKT_LIBRARY_FUNCTION members), made at the
// first call from any thread, which loads the library.
template <typename TTable> const TTable& LibraryFunctions()
{
    static const TTable table;
    return table;
}

} // namespace platform

// A member of a unit's table of a library's functions, named and typed as the library declares
// the function: `KKT_LIBRARY_FUNCTION("libz.so.1", crc32)` makes `crc32`, resolved as the table is made.
#define KKT_LIBRARY_FUNCTION(soname, name) \
    decltype(&::name) name = platform::LibraryFunction<decltype(::name)>(soname, #name);
