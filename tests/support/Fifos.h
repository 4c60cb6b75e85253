// The test's end of a FIFO that a program under test reads or writes (POSIX only). Each gives up
// after a few seconds without the program, so that a program that never opens the FIFO fails the
// test instead of hanging it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <thread>
#include <vector>

namespace td::test {

// Reads a FIFO to its end on another thread, as a consumer of a program's output would.
class FifoReader {
 public:
  explicit FifoReader(const std::filesystem::path& fifo);
  ~FifoReader();
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;
  // Everything read, once the writer has closed the FIFO (or never came).
  std::vector<uint8_t> Finish();

 private:
  std::vector<uint8_t> data_;
  std::thread thread_;
};

// Feeds bytes into a FIFO on another thread, as a pipe or a process substitution does; stops
// when the reader goes away.
class FifoWriter {
 public:
  FifoWriter(const std::filesystem::path& fifo, std::vector<uint8_t> bytes);
  // `count` bytes of the value `fill`, written piece by piece (more than memory would hold, say).
  FifoWriter(const std::filesystem::path& fifo, uint64_t count, uint8_t fill);
  ~FifoWriter();
  FifoWriter(const FifoWriter&) = delete;
  FifoWriter& operator=(const FifoWriter&) = delete;

 private:
  std::thread thread_;
};

}  // namespace td::test
