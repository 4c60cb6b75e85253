// The platform layer's files on Windows: input files and standard input, outputs written through a
// temporary file renamed over the target, standard output and devices written in place.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Platform.h"
#include "StreamInput.h"
#include "Win32FileCalls.h"
#include "Win32Files.h"
#include "Win32Writes.h"

namespace td::platform {

Win32FileCalls fileCalls = {::FlushFileBuffers, ::MoveFileExA};

namespace {

class Win32InputFile final : public InputFile {
 public:
  Win32InputFile(HANDLE file, bool owned) : file_(file), owned_(owned) { stream_.KeepUpTo(MaxStreamBytes); }
  ~Win32InputFile() override {
    if (owned_) CloseHandle(file_);
  }
  Win32InputFile(const Win32InputFile&) = delete;
  Win32InputFile& operator=(const Win32InputFile&) = delete;

  void KeepStreamUpTo(uint64_t bytes) override { stream_.KeepUpTo(std::min(bytes, MaxStreamBytes)); }
  int64_t Size() override {
    if (GetFileType(file_) == FILE_TYPE_DISK) {
      LARGE_INTEGER size;
      return GetFileSizeEx(file_, &size) ? size.QuadPart : -1;
    }
    // A pipe cannot tell its length (GetFileSizeEx fails on it): it is read to its end now and
    // handed out from memory.
    streamed_ = true;
    return stream_.ReadToEnd([this](std::span<uint8_t> buffer) { return ReadHandle(buffer); });
  }
  size_t Read(std::span<uint8_t> buffer) override { return streamed_ ? stream_.CopyTo(buffer) : ReadHandle(buffer); }

 private:
  // Reads until `buffer` is full or the input ends; a pipe whose writer has gone reports its end
  // as an error (ERROR_BROKEN_PIPE), which ends the read the same way.
  size_t ReadHandle(std::span<uint8_t> buffer) {
    size_t done = 0;
    while (done < buffer.size()) {
      DWORD want = static_cast<DWORD>(std::min<size_t>(buffer.size() - done, 1u << 30));
      DWORD got = 0;
      if (!ReadFile(file_, buffer.data() + done, want, &got, nullptr) || got == 0) break;
      done += got;
    }
    return done;
  }

  HANDLE file_;
  bool owned_;
  bool streamed_ = false;
  StreamInput stream_;
};

// The temporary files of the saves in progress (saves may run side by side), kept where the
// console control handler, which runs on a thread of its own, reads them under the same lock.
SRWLOCK pendingLock = SRWLOCK_INIT;
std::vector<std::string>* pendingTemps = nullptr;

}  // namespace

// Ctrl-C, Ctrl-Break or closing the console: the temporary files are removed (their handles let a
// deletion through, so each goes when the process ends), then the default handling ends the run.
BOOL WINAPI RemoveTempOnControl(DWORD) {
  AcquireSRWLockExclusive(&pendingLock);
  if (pendingTemps != nullptr) {
    for (const std::string& name : *pendingTemps) DeleteFileA(name.c_str());
  }
  ReleaseSRWLockExclusive(&pendingLock);
  return FALSE;
}

namespace {

void RecordTemp(const std::string& name) {
  AcquireSRWLockExclusive(&pendingLock);
  if (pendingTemps == nullptr) pendingTemps = new std::vector<std::string>();  // kept to the end of the process
  pendingTemps->push_back(name);
  ReleaseSRWLockExclusive(&pendingLock);
}

void ForgetTemp(const std::string& name) {
  AcquireSRWLockExclusive(&pendingLock);
  if (pendingTemps != nullptr) {
    auto found = std::find(pendingTemps->begin(), pendingTemps->end(), name);
    if (found != pendingTemps->end()) pendingTemps->erase(found);
  }
  ReleaseSRWLockExclusive(&pendingLock);
}

class Win32OutputFile final : public OutputFile {
 public:
  Win32OutputFile(HANDLE file, std::string tempName, std::string target, Flush flush)
      : file_(file), tempName_(std::move(tempName)), target_(std::move(target)), flush_(flush) {
    RecordTemp(tempName_);
  }
  ~Win32OutputFile() override {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    if (!committed_) DeleteFileA(tempName_.c_str());
    ForgetTemp(tempName_);
  }
  bool WriteParts(std::span<const OutputPart> parts) override {
    return ok_ = ok_ && WritePartsTo(file_, parts, true, endsInHole_);
  }
  // Where the rename replaces a file (or with Flush::Always), the data reaches the disk before
  // the rename makes it the target, and the rename before the call returns, so that a power cut
  // leaves the old file or the whole new one. A new file is renamed without waiting for the disk.
  bool Prepare() override {
    if (prepared_) return preparedOk_;
    prepared_ = true;
    if (file_ == INVALID_HANDLE_VALUE) return false;
    flushes_ = flush_ == Flush::Always || GetFileAttributesA(target_.c_str()) != INVALID_FILE_ATTRIBUTES;
    const bool sized = !endsInHole_ || SetEndAtPointer(file_);
    const bool flushed = ok_ && sized && (!flushes_ || fileCalls.flushFileBuffers(file_));
    const bool closed = CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
    return preparedOk_ = flushed && closed;
  }
  bool Commit() override {
    if (!Prepare()) return false;
    const DWORD how = MOVEFILE_REPLACE_EXISTING | (flushes_ ? MOVEFILE_WRITE_THROUGH : 0);
    if (!fileCalls.moveFileEx(tempName_.c_str(), target_.c_str(), how)) return false;
    committed_ = true;
    ForgetTemp(tempName_);
    return true;
  }

 private:
  HANDLE file_;
  std::string tempName_;
  std::string target_;
  Flush flush_;
  bool flushes_ = false;  // the save waits for the disk: it replaces a file, or every save does
  bool ok_ = true;
  bool committed_ = false;
  bool prepared_ = false;
  bool preparedOk_ = false;
  bool endsInHole_ = false;  // the last part written was a run of zeros skipped, not written
};

// Standard output or a device (NUL, COM1), written in place: no temporary file, nothing to rename.
// A device is flushed at the end, standard output only with Flush::Always.
class Win32StreamOutput final : public OutputFile {
 public:
  Win32StreamOutput(HANDLE stream, bool owned, Flush flush)
      : stream_(stream), owned_(owned), flushes_(owned || flush == Flush::Always) {}
  ~Win32StreamOutput() override {
    if (owned_) CloseHandle(stream_);
  }
  Win32StreamOutput(const Win32StreamOutput&) = delete;
  Win32StreamOutput& operator=(const Win32StreamOutput&) = delete;
  bool WriteParts(std::span<const OutputPart> parts) override {
    bool endsInHole = false;
    return ok_ = ok_ && WritePartsTo(stream_, parts, false, endsInHole);
  }
  // A file behind the redirection or a disk gets its data onto the disk; a pipe or a console has
  // none to flush.
  bool Prepare() override {
    if (!prepared_)
      ok_ = ok_ && (!flushes_ || GetFileType(stream_) != FILE_TYPE_DISK || fileCalls.flushFileBuffers(stream_));
    prepared_ = true;
    return ok_;
  }
  bool Commit() override { return Prepare(); }

 private:
  HANDLE stream_;
  bool owned_;
  bool flushes_;
  bool ok_ = true;
  bool prepared_ = false;
};

// Creates a new, unshared temporary file in `folder`; its name goes to `name`.
HANDLE CreateTemporaryFile(const std::string& folder, std::string& name) {
  const unsigned process = GetCurrentProcessId();
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    name = folder + ".tdtmp-" + std::to_string(process) + "-" + std::to_string(GetTickCount() + attempt);
    HANDLE file = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return INVALID_HANDLE_VALUE;
}

// Identifies an existing file by its volume and index; false when it cannot be opened.
bool FileIdentity(const std::string& name, BY_HANDLE_FILE_INFORMATION& info) {
  HANDLE file = CreateFileA(name.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool known = GetFileInformationByHandle(file, &info);
  CloseHandle(file);
  return known;
}

}  // namespace

bool FileExists(const std::string& name) {
  const DWORD attributes = GetFileAttributesA(name.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool SameFile(const std::string& a, const std::string& b) {
  BY_HANDLE_FILE_INFORMATION first, second;
  if (!FileIdentity(a, first) || !FileIdentity(b, second)) return false;
  return first.dwVolumeSerialNumber == second.dwVolumeSerialNumber && first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

FileKind KindOf(const std::string& name) {
  const DWORD attributes = GetFileAttributesA(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return FileKind::Folder;
  // Devices (NUL, CON, COM1) and pipes answer through a handle.
  HANDLE file = CreateFileA(name.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return attributes == INVALID_FILE_ATTRIBUTES ? FileKind::Missing : FileKind::Regular;
  const DWORD type = GetFileType(file);
  CloseHandle(file);
  return type == FILE_TYPE_DISK ? FileKind::Regular : FileKind::Other;
}

std::unique_ptr<InputFile> OpenStandardInput() {
  HANDLE stream = GetStdHandle(STD_INPUT_HANDLE);
  if (stream == INVALID_HANDLE_VALUE || stream == nullptr) return nullptr;
  return std::make_unique<Win32InputFile>(stream, false);
}

std::unique_ptr<OutputFile> OpenStandardOutput(Flush flush) {
  HANDLE stream = GetStdHandle(STD_OUTPUT_HANDLE);
  if (stream == INVALID_HANDLE_VALUE || stream == nullptr) return nullptr;
  return std::make_unique<Win32StreamOutput>(stream, false, flush);
}

std::unique_ptr<InputFile> OpenInputFile(const std::string& name) {
  HANDLE file = CreateFileA(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<Win32InputFile>(file, true);
}

std::unique_ptr<OutputFile> CreateOutputFile(const std::string& name, Flush flush) {
  if (const DWORD attributes = GetFileAttributesA(name.c_str());
      attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    SetLastError(ERROR_ACCESS_DENIED);  // what opening a folder as a file gives
    return nullptr;
  }
  // A device would be replaced by a file of its name beside it, or refuse the rename.
  if (KindOf(name) == FileKind::Other) {
    HANDLE device = CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                0, nullptr);
    if (device == INVALID_HANDLE_VALUE) return nullptr;
    return std::make_unique<Win32StreamOutput>(device, true, flush);
  }
  const size_t slash = name.find_last_of(FolderSeparators());
  const std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
  std::string tempName;
  HANDLE file = CreateTemporaryFile(folder, tempName);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<Win32OutputFile>(file, std::move(tempName), name, flush);
}

}  // namespace td::platform
