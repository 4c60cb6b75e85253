// The calls through which the Windows file layer flushes and renames a saved file. They go
// through this table so that a test can see their order or make one fail; nothing else changes it.
#pragma once

#include <windows.h>

namespace td::platform {

struct Win32FileCalls {
  BOOL(WINAPI* flushFileBuffers)(HANDLE file);
  BOOL(WINAPI* moveFileEx)(LPCSTR from, LPCSTR to, DWORD flags);
};

// The calls in use: the system's own unless a test has swapped one.
extern Win32FileCalls fileCalls;

}  // namespace td::platform
