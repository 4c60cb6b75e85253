// What the Windows process setup needs of the Windows files: the console control handler that
// removes the temporary files of the saves in progress.
#pragma once

#include <windows.h>

namespace td::platform {

// Ctrl-C, Ctrl-Break or closing the console: removes the saves' temporary files, then lets the
// default handling end the run.
BOOL WINAPI RemoveTempOnControl(DWORD);

}  // namespace td::platform
