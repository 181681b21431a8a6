#pragma once
// Lends the virtual KKT's command families the dialogs and the image reader of a window
// program (WindowHooks.h). A window program calls it once, with its application object made.
namespace emulator {

void RegisterVirtualKKTDialogs();

} // namespace emulator
