// Files on POSIX systems: reading an input whole, and saving an output without ever leaving a
// partial or damaged file behind.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "Platform.h"
#include "PosixFileCalls.h"
#include "PosixWrites.h"
#include "StreamInput.h"

namespace td::platform {

PosixFileCalls fileCalls = {
    [](const char* name, int flags, mode_t mode) { return ::open(name, flags, mode); },
    ::mkostemp,
    ::writev,
    ::lseek,
    ::ftruncate,
    ::fsync,
    ::close,
    ::linkat,
    ::rename,
};

namespace {

class PosixInputFile final : public InputFile {
 public:
  explicit PosixInputFile(int fd) : fd_(fd) { stream_.KeepUpTo(MaxStreamBytes); }
  ~PosixInputFile() override { close(fd_); }
  PosixInputFile(const PosixInputFile&) = delete;
  PosixInputFile& operator=(const PosixInputFile&) = delete;

  void KeepStreamUpTo(uint64_t bytes) override { stream_.KeepUpTo(std::min(bytes, MaxStreamBytes)); }

  int64_t Size() override {
    off_t end = lseek(fd_, 0, SEEK_END);
    if (end >= 0) return lseek(fd_, 0, SEEK_SET) < 0 ? -1 : end;
    if (errno != ESPIPE) return -1;
    // A pipe cannot tell its length: it is read to its end now and handed out from memory.
    streamed_ = true;
    return stream_.ReadToEnd([this](std::span<uint8_t> buffer) { return ReadFd(buffer); });
  }

  size_t Read(std::span<uint8_t> buffer) override { return streamed_ ? stream_.CopyTo(buffer) : ReadFd(buffer); }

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
  StreamInput stream_;
};

// The temporary files of the saves in progress, one slot each, as saves may run side by side; a
// signal that ends the run removes them first.
constexpr size_t MaxPendingTemps = 256;
std::array<std::atomic<const char*>, MaxPendingTemps> pendingTemps{};

// Records a temporary name in a free slot and returns the slot (MaxPendingTemps when none is free:
// that name is left to the destructor).
size_t RecordTemp(const char* name) {
  for (size_t slot = 0; slot < MaxPendingTemps; ++slot) {
    const char* expected = nullptr;
    if (pendingTemps[slot].compare_exchange_strong(expected, name)) return slot;
  }
  return MaxPendingTemps;
}

void ForgetTemp(size_t& slot) {
  if (slot < MaxPendingTemps) pendingTemps[slot] = nullptr;
  slot = MaxPendingTemps;
}

void RemoveTempAndEnd(int signalNumber) {
  for (const std::atomic<const char*>& pending : pendingTemps) {
    if (const char* name = pending.load()) unlink(name);
  }
  // Ended by the signal itself, so the caller sees the usual status (128 + its number).
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigaction(signalNumber, &action, nullptr);
  raise(signalNumber);
}

constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Installs the clean-up for the signals that end a run, except those the caller ignores; once,
// also when saves on several threads ask at the same time.
void InstallSignalCleanup() {
  static const bool installed = [] {
    for (int signalNumber : EndingSignals) {
      struct sigaction old {};
      if (sigaction(signalNumber, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
      struct sigaction action {};
      action.sa_handler = RemoveTempAndEnd;
      sigemptyset(&action.sa_mask);
      sigaction(signalNumber, &action, nullptr);
    }
    return true;
  }();
  (void)installed;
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

// Gives a new file the owner and group of the file it replaces, as far as the process may:
// only root may give a file away, and a member of its group may still keep the group.
bool KeepOwnerAndGroup(int fd, const struct stat& existing) {
  return fchown(fd, existing.st_uid, existing.st_gid) == 0 || fchown(fd, static_cast<uid_t>(-1), existing.st_gid) == 0;
}

// The folder part of a name, with its final '/'; empty for a name in the current folder.
std::string FolderOf(const std::string& name) {
  const size_t slash = name.find_last_of('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// Flushes a folder's entries (a rename into it) to the disk. Not every file system can, and the
// file itself is already safe, so a refusal changes nothing.
void SyncFolder(const std::string& folder) {
  const int fd = fileCalls.open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return;
  fileCalls.fsync(fd);
  fileCalls.close(fd);
}

// An output file. A regular file is written to a temporary file beside it and renamed over it
// when complete; a device or a FIFO, which a rename would replace by a plain file, is written in
// place. Where the system can, the temporary file has no name until it is complete (Linux
// O_TMPFILE), so that not even a kill or a crash can leave it behind; elsewhere it is a named file
// that the destructor and the ending signals remove. Where the rename replaces a file (or with
// Flush::Always), its data is flushed to the disk before the rename, and the folder after it, so
// that a power cut leaves the old file or the new one.
class PosixOutputFile final : public OutputFile {
 public:
  PosixOutputFile(std::string target, Flush flush)
      : target_(std::move(target)), folder_(FolderOf(target_)), flush_(flush) {}
  ~PosixOutputFile() override {
    if (fd_ >= 0) fileCalls.close(fd_);
    if (!tempName_.empty()) {
      SignalsHeld held;
      unlink(tempName_.c_str());
      ForgetTemp(tempSlot_);
    }
  }
  PosixOutputFile(const PosixOutputFile&) = delete;
  PosixOutputFile& operator=(const PosixOutputFile&) = delete;

  // Takes an open descriptor to write in place (standard output's duplicate).
  bool AdoptInPlace(int fd) {
    inPlace_ = true;
    fd_ = fd;
    return fd_ >= 0;
  }

  // Opens the target itself, through the name as given, so that links such as /dev/stdout work.
  bool OpenInPlace() {
    inPlace_ = true;
    fd_ = fileCalls.open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC, 0);
    return fd_ >= 0;
  }

  // Creates the temporary file, which takes the permission bits, owner and group of the file it
  // replaces (of a new file: those the umask leaves) when complete.
  bool OpenTemporary(const struct stat* existing) {
    InstallSignalCleanup();
    if (existing) existing_ = *existing;
    return OpenUnnamed() || OpenNamed();
  }

  bool WriteParts(std::span<const OutputPart> parts) override {
    return ok_ = ok_ && platform::WriteParts(fd_, parts, !inPlace_, endsInHole_);
  }

  bool Prepare() override {
    if (!prepared_) preparedOk_ = PrepareOnce();
    prepared_ = true;
    return preparedOk_;
  }

  bool Commit() override {
    if (!Prepare()) return false;
    if (inPlace_) return true;
    SignalsHeld held;
    if (fileCalls.rename(tempName_.c_str(), target_.c_str()) != 0) return false;
    tempName_.clear();
    ForgetTemp(tempSlot_);
    if (flushes_) SyncFolder(folder_);
    return true;
  }

 private:
  // The data written out and checked, the file closed and, when it has none, given a temporary name.
  bool PrepareOnce() {
    if (fd_ < 0) return false;
    if (inPlace_) {
      const bool flushed = ok_ && (!FlushesInPlace() || Flushed());
      return Close() && flushed;
    }
    flushes_ = flush_ == Flush::Always || TargetExists();
    const bool sized = !endsInHole_ || SetSizeToPosition(fd_);
    const bool written = ok_ && sized && TakeAttributes() && (!flushes_ || Flushed());
    if (!written) return Close() && written;
    SignalsHeld held;
    const bool named = !unnamed_ || LinkUnnamed();
    return Close() && named;
  }

  // A file without a name in the target's folder, and a way to name it later.
  bool OpenUnnamed() {
#ifdef O_TMPFILE
    fd_ = fileCalls.open(folder_.empty() ? "." : folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd_ < 0) return false;
    if (access(FdPath().c_str(), F_OK) == 0) return unnamed_ = true;
    // Without /proc a process that may not link a file by its descriptor could not name it.
    fileCalls.close(fd_);
    fd_ = -1;
#endif
    return false;
  }

  bool OpenNamed() {
    std::string name = folder_ + ".tdtmp-XXXXXX";
    SignalsHeld held;
    fd_ = fileCalls.mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) return false;
    tempName_ = std::move(name);
    tempSlot_ = RecordTemp(tempName_.c_str());
    return true;
  }

  std::string FdPath() const { return "/proc/self/fd/" + std::to_string(fd_); }

  // Gives the unnamed file a free temporary name beside the target; called with the ending
  // signals held, so that the name is recorded for them before one can arrive.
  bool LinkUnnamed() {
    const std::string prefix = folder_ + ".tdtmp-" + std::to_string(getpid()) + "-";
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
      std::string name = prefix + std::to_string(attempt);
      const bool linked = fileCalls.linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0 ||
                          fileCalls.linkat(AT_FDCWD, FdPath().c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
      if (linked) {
        tempName_ = std::move(name);
        tempSlot_ = RecordTemp(tempName_.c_str());
        return true;
      }
      if (errno != EEXIST) return false;
    }
    return false;
  }

  // The replaced file's permission bits, owner and group, set once the data is written (a write
  // by another user than root would clear the setuid and setgid bits again).
  bool TakeAttributes() {
    if (existing_) {
      KeepOwnerAndGroup(fd_, *existing_);
      fchmod(fd_, existing_->st_mode & 07777);
    } else {
      // Read once: umask cannot be read without being set, which would race with other saves.
      static const mode_t mask = [] {
        const mode_t value = umask(0);
        umask(value);
        return value;
      }();
      fchmod(fd_, 0666 & ~mask);
    }
    return true;
  }

  // Whether the rename replaces a file, whose old content a power cut must not take with it.
  bool TargetExists() const {
    struct stat info;
    return lstat(target_.c_str(), &info) == 0;
  }

  // A device written in place is flushed, its old content being overwritten; standard output on a
  // regular file only when asked, as the shell made the file and nothing of an old one is kept.
  bool FlushesInPlace() const {
    struct stat info;
    return flush_ == Flush::Always || fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode);
  }

  // The data on the disk. A FIFO or a terminal written in place has nothing to flush.
  bool Flushed() { return fileCalls.fsync(fd_) == 0 || (inPlace_ && errno == EINVAL); }

  bool Close() {
    const int closed = fileCalls.close(fd_);
    fd_ = -1;
    return closed == 0;
  }

  std::string target_;
  std::string folder_;
  std::string tempName_;               // the temporary file's name while it has one
  size_t tempSlot_ = MaxPendingTemps;  // where the ending signals find tempName_
  std::optional<struct stat> existing_;
  Flush flush_;
  int fd_ = -1;
  bool ok_ = true;
  bool inPlace_ = false;
  bool unnamed_ = false;
  bool flushes_ = false;  // the save waits for the disk: it replaces a file, or every save does
  bool prepared_ = false;
  bool preparedOk_ = false;
  bool endsInHole_ = false;  // the last part written was a run of zeros skipped, not written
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

FileKind KindOf(const std::string& name) {
  struct stat info;
  if (stat(name.c_str(), &info) != 0) return FileKind::Missing;
  return S_ISREG(info.st_mode) ? FileKind::Regular : S_ISDIR(info.st_mode) ? FileKind::Folder : FileKind::Other;
}

bool MakeFolder(const std::string& name) { return mkdir(name.c_str(), 0777) == 0; }

namespace {

// An open descriptor as an input; a folder is none.
std::unique_ptr<InputFile> InputOf(int fd) {
  if (fd < 0) return nullptr;
  struct stat info;
  const bool known = fstat(fd, &info) == 0;
  if (!known || S_ISDIR(info.st_mode)) {
    const int reason = known ? EISDIR : errno;
    close(fd);
    errno = reason;
    return nullptr;
  }
  return std::make_unique<PosixInputFile>(fd);
}

}  // namespace

// A duplicate of the descriptor is read, so that closing the input closes no standard stream.
std::unique_ptr<InputFile> OpenStandardInput() { return InputOf(fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0)); }

std::unique_ptr<OutputFile> OpenStandardOutput(Flush flush) {
  auto file = std::make_unique<PosixOutputFile>(std::string(), flush);
  return file->AdoptInPlace(fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0)) ? std::move(file) : nullptr;
}

std::unique_ptr<InputFile> OpenInputFile(const std::string& name) {
  return InputOf(open(name.c_str(), O_RDONLY | O_CLOEXEC));
}

std::unique_ptr<OutputFile> CreateOutputFile(const std::string& name, Flush flush) {
  struct stat info;
  if (stat(name.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) {
      errno = EISDIR;
      return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
      auto file = std::make_unique<PosixOutputFile>(name, flush);
      return file->OpenInPlace() ? std::move(file) : nullptr;
    }
    // The temporary file goes beside the real file, so that the rename replaces that file.
    char* real = realpath(name.c_str(), nullptr);
    if (!real) return nullptr;
    auto file = std::make_unique<PosixOutputFile>(real, flush);
    std::free(real);
    return file->OpenTemporary(&info) ? std::move(file) : nullptr;
  }
  std::optional<std::string> target = FollowLinks(name);
  if (!target) {
    errno = ELOOP;
    return nullptr;
  }
  auto file = std::make_unique<PosixOutputFile>(std::move(*target), flush);
  return file->OpenTemporary(nullptr) ? std::move(file) : nullptr;
}

}  // namespace td::platform
