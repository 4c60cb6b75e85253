// Files on POSIX systems: reading an input whole, and saving an output without ever leaving a
// partial or damaged file behind.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "Platform.h"

namespace td::platform {
namespace {

// Stream inputs (pipes) are read whole up to one byte past this, which no caller accepts.
constexpr size_t MaxStreamBytes = size_t{INT32_MAX} + 1;

class PosixInputFile final : public InputFile {
 public:
  explicit PosixInputFile(int fd) : fd_(fd) {}
  ~PosixInputFile() override { close(fd_); }
  PosixInputFile(const PosixInputFile&) = delete;
  PosixInputFile& operator=(const PosixInputFile&) = delete;

  int64_t Size() override {
    off_t end = lseek(fd_, 0, SEEK_END);
    if (end >= 0) return lseek(fd_, 0, SEEK_SET) < 0 ? -1 : end;
    if (errno != ESPIPE) return -1;
    // A pipe cannot tell its length: it is read to its end now and handed out from memory.
    streamed_ = true;
    stream_.clear();
    for (;;) {
      const size_t done = stream_.size();
      stream_.resize(done + 65536);
      const size_t got = ReadFd({stream_.data() + done, stream_.size() - done});
      stream_.resize(done + got);
      if (got == 0 || stream_.size() >= MaxStreamBytes) break;
    }
    return static_cast<int64_t>(stream_.size());
  }

  size_t Read(std::span<uint8_t> buffer) override {
    if (!streamed_) return ReadFd(buffer);
    const size_t count = std::min(buffer.size(), stream_.size());
    std::copy_n(stream_.begin(), count, buffer.begin());
    return count;
  }

 private:
  size_t ReadFd(std::span<uint8_t> buffer) {
    size_t done = 0;
    while (done < buffer.size()) {
      ssize_t got = read(fd_, buffer.data() + done, buffer.size() - done);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += static_cast<size_t>(got);
    }
    return done;
  }

  int fd_;
  bool streamed_ = false;
  std::vector<uint8_t> stream_;
};

// The temporary file of the save in progress; a signal that ends the run removes it first.
std::atomic<const char*> pendingTemp{nullptr};

void RemoveTempAndEnd(int signalNumber) {
  if (const char* name = pendingTemp.load()) unlink(name);
  // Ended by the signal itself, so the caller sees the usual status (128 + its number).
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigaction(signalNumber, &action, nullptr);
  raise(signalNumber);
}

constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Installs the clean-up for the signals that end a run, except those the caller ignores.
void InstallSignalCleanup() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (int signalNumber : EndingSignals) {
    struct sigaction old {};
    if (sigaction(signalNumber, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = RemoveTempAndEnd;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
  }
}

// Holds the ending signals back while the temporary file and its record change together.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int signalNumber : EndingSignals) sigaddset(&held, signalNumber);
    sigprocmask(SIG_BLOCK, &held, &previous_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

// Gives a new file the owner and group of the file it replaces, as far as the process may:
// only root may give a file away, and a member of its group may still keep the group.
bool KeepOwnerAndGroup(int fd, const struct stat& existing) {
  return fchown(fd, existing.st_uid, existing.st_gid) == 0 || fchown(fd, static_cast<uid_t>(-1), existing.st_gid) == 0;
}

// An output file. A regular file is written to a temporary file beside it and renamed over it
// when complete; a device or a FIFO, which a rename would replace by a plain file, is written in
// place (no temporary name).
class PosixOutputFile final : public OutputFile {
 public:
  explicit PosixOutputFile(std::string target) : target_(std::move(target)) {}
  ~PosixOutputFile() override {
    if (fd_ >= 0) close(fd_);
    if (!tempName_.empty()) {
      SignalsHeld held;
      unlink(tempName_.c_str());
      pendingTemp = nullptr;
    }
  }
  PosixOutputFile(const PosixOutputFile&) = delete;
  PosixOutputFile& operator=(const PosixOutputFile&) = delete;

  // Opens the target itself, through the name as given, so that links such as /dev/stdout work.
  bool OpenInPlace() {
    fd_ = open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    return fd_ >= 0;
  }

  // Creates the temporary file with the permission bits, owner and group of the file it replaces.
  bool OpenTemporary(const struct stat* existing) {
    InstallSignalCleanup();
    const size_t slash = target_.find_last_of('/');
    std::string name = (slash == std::string::npos ? std::string() : target_.substr(0, slash + 1)) + ".tdtmp-XXXXXX";
    SignalsHeld held;
    fd_ = mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) return false;
    tempName_ = std::move(name);
    pendingTemp = tempName_.c_str();
    if (existing) {
      KeepOwnerAndGroup(fd_, *existing);
      fchmod(fd_, existing->st_mode & 07777);
    } else {
      const mode_t mask = umask(0);
      umask(mask);
      fchmod(fd_, 0666 & ~mask);
    }
    return true;
  }

  bool Write(std::span<const uint8_t> bytes) override { return ok_ = ok_ && WriteAll(fd_, bytes); }
  bool Commit() override {
    if (fd_ < 0) return false;
    const int closed = close(fd_);
    fd_ = -1;
    if (!ok_ || closed != 0) return false;
    if (tempName_.empty()) return true;
    SignalsHeld held;
    if (rename(tempName_.c_str(), target_.c_str()) != 0) return false;
    tempName_.clear();
    pendingTemp = nullptr;
    return true;
  }

 private:
  std::string target_;
  std::string tempName_;
  int fd_ = -1;
  bool ok_ = true;
};

// The file a name ends at once its symbolic links are followed; a dangling link names the file
// it would create. Nothing when the links loop.
std::optional<std::string> FollowLinks(std::string name) {
  for (int hop = 0; hop < 40; ++hop) {
    struct stat info;
    if (lstat(name.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return name;
    std::string link(PATH_MAX, '\0');
    const ssize_t length = readlink(name.c_str(), link.data(), link.size());
    if (length < 0 || static_cast<size_t>(length) >= link.size()) return std::nullopt;
    link.resize(static_cast<size_t>(length));
    const size_t slash = name.find_last_of('/');
    name = link.front() == '/' || slash == std::string::npos ? link : name.substr(0, slash + 1) + link;
  }
  return std::nullopt;
}

}  // namespace

bool FileExists(const std::string& name) {
  struct stat info;
  return stat(name.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat first, second;
  if (stat(a.c_str(), &first) != 0 || stat(b.c_str(), &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::unique_ptr<InputFile> OpenInputFile(const std::string& name) {
  int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info;
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    close(fd);
    return nullptr;
  }
  return std::make_unique<PosixInputFile>(fd);
}

std::unique_ptr<OutputFile> CreateOutputFile(const std::string& name) {
  struct stat info;
  if (stat(name.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return nullptr;
    if (!S_ISREG(info.st_mode)) {
      auto file = std::make_unique<PosixOutputFile>(name);
      return file->OpenInPlace() ? std::move(file) : nullptr;
    }
    // The temporary file goes beside the real file, so that the rename replaces that file.
    char* real = realpath(name.c_str(), nullptr);
    if (!real) return nullptr;
    auto file = std::make_unique<PosixOutputFile>(real);
    std::free(real);
    return file->OpenTemporary(&info) ? std::move(file) : nullptr;
  }
  std::optional<std::string> target = FollowLinks(name);
  if (!target) return nullptr;
  auto file = std::make_unique<PosixOutputFile>(std::move(*target));
  return file->OpenTemporary(nullptr) ? std::move(file) : nullptr;
}

}  // namespace td::platform
