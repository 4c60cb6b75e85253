// The test's ends of FIFOs, with a time limit for the program to open the other end.
#include "Fifos.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <span>

namespace td::test {
namespace {

namespace fs = std::filesystem;

// How long an end waits for the program before it gives up.
constexpr int PatienceMs = 5000;

// Opens the FIFO for writing once a reader has opened it; -1 when none comes in time.
int OpenForWriting(const fs::path& fifo) {
  for (int waited = 0; waited < PatienceMs; ++waited) {
    const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      fcntl(fd, F_SETFL, 0);  // blocking writes from here on
      return fd;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return -1;
}

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

// A reader that goes away makes the writes of this thread fail, instead of ending the test.
void BlockPipeSignal() {
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
}

}  // namespace

FifoReader::FifoReader(const fs::path& fifo)
    : thread_([this, fifo] {
        const int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return;
        pollfd ready{fd, POLLIN, 0};
        uint8_t buffer[65536];
        // Until a writer comes, poll waits; once it has gone, the read ends.
        while (poll(&ready, 1, PatienceMs) == 1) {
          const ssize_t got = read(fd, buffer, sizeof buffer);
          if (got < 0 && errno == EAGAIN) continue;
          if (got <= 0) break;
          data_.insert(data_.end(), buffer, buffer + got);
        }
        close(fd);
      }) {}

FifoReader::~FifoReader() {
  if (thread_.joinable()) thread_.join();
}

std::vector<uint8_t> FifoReader::Finish() {
  if (thread_.joinable()) thread_.join();
  return data_;
}

FifoWriter::FifoWriter(const fs::path& fifo, std::vector<uint8_t> bytes)
    : thread_([fifo, bytes = std::move(bytes)] {
        BlockPipeSignal();
        const int fd = OpenForWriting(fifo);
        if (fd < 0) return;
        WriteAll(fd, bytes);
        close(fd);
      }) {}

FifoWriter::FifoWriter(const fs::path& fifo, uint64_t count, uint8_t fill)
    : thread_([fifo, count, fill] {
        BlockPipeSignal();
        const int fd = OpenForWriting(fifo);
        if (fd < 0) return;
        const std::vector<uint8_t> piece(1 << 20, fill);
        for (uint64_t left = count; left > 0;) {
          const size_t length = static_cast<size_t>(std::min<uint64_t>(left, piece.size()));
          if (!WriteAll(fd, std::span(piece).first(length))) break;
          left -= length;
        }
        close(fd);
      }) {}

FifoWriter::~FifoWriter() { thread_.join(); }

}  // namespace td::test
