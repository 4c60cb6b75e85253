// The system calls through which the POSIX file layer creates, writes, flushes and renames files.
// They go through this table so that a test can make one of them fail; nothing else changes it.
#pragma once

#include <sys/types.h>

namespace td::platform {

struct PosixFileCalls {
  int (*open)(const char* name, int flags, mode_t mode);
  int (*mkostemp)(char* pattern, int flags);
  ssize_t (*write)(int fd, const void* bytes, size_t count);
  int (*fsync)(int fd);
  int (*close)(int fd);
  int (*linkat)(int fromFolder, const char* from, int toFolder, const char* to, int flags);
  int (*rename)(const char* from, const char* to);
};

// The calls in use: the system's own unless a test has swapped one.
extern PosixFileCalls fileCalls;

}  // namespace td::platform
