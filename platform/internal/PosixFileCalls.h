// The system calls through which the POSIX file layer creates, writes, flushes and renames files.
// They go through this table so that a test can make one of them fail; nothing else changes it.
#pragma once

#include <sys/types.h>
#include <sys/uio.h>

namespace td::platform {

struct PosixFileCalls {
  int (*open)(const char* name, int flags, mode_t mode);
  int (*mkostemp)(char* pattern, int flags);
  ssize_t (*writev)(int fd, const iovec* vectors, int count);
  off_t (*lseek)(int fd, off_t offset, int whence);  // past a hole of the temporary file, and back to its end
  int (*ftruncate)(int fd, off_t size);              // the size of a temporary file that ends in a hole
  int (*fsync)(int fd);
  int (*close)(int fd);
  int (*linkat)(int fromFolder, const char* from, int toFolder, const char* to, int flags);
  int (*rename)(const char* from, const char* to);
};

// The calls in use: the system's own unless a test has swapped one.
extern PosixFileCalls fileCalls;

}  // namespace td::platform
