// Running other readers of disk images through the shell.
#include "OtherReaders.h"

#include <cstdlib>

namespace td::test {

bool Installed(const char* program) {
  return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

bool RunLimited(const std::string& command) {
  return std::system(("timeout 60 " + command + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace td::test
