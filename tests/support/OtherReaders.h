// Other programs that read disk images, run by the tests as black boxes where they are installed
// (libdsk's dsktrans and MAME's floptool, which CI installs): only their output is looked at.
#pragma once

#include <string>

namespace td::test {

// Whether `program` is on the PATH.
bool Installed(const char* program);

// Runs `command` through the shell, its output dropped, within a time limit (a reader that never
// ends, as floptool did on a stream cut right after its last code, fails instead of hanging the
// test); whether it ended with status 0.
bool RunLimited(const std::string& command);

}  // namespace td::test
