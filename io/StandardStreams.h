// The standard streams as a run's files, as other tools of the system take them: "-" names
// standard input as the input and standard output as the output. And what the names of a run
// allow before anything is read: a default output name, a question before a replace.
#pragma once

#include <string>
#include <string_view>

namespace td {

inline constexpr std::string_view StandardStreamName = "-";

inline bool IsStandardStream(const std::string& name) { return name == StandardStreamName; }

// Whether the input gives no default output name: standard input, or an existing file that is
// no regular file (a pipe such as /dev/stdin or /dev/fd/63, a device), whose name with another
// extension names no place to write. A missing file does give one; its read fails on its own.
bool NeedsOutputName(const std::string& inputName);

// Whether saving to the output replaces an existing regular file: the one kind of output that is
// asked about or needs --force. Standard output, a device and a FIFO are written in place, a new
// file is created; a folder fails the save.
bool ReplacesFile(const std::string& outputName);

// Whether the output names the input file: the same name, or another name of the same file. The
// standard streams are two streams, never one file.
bool OutputIsInput(const std::string& inputName, const std::string& outputName);

}  // namespace td
