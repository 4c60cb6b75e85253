// Threads, the monitor and the machine's thread count on POSIX systems, through the standard library.
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform.h"

namespace td::platform {

struct Monitor::State {
  std::mutex mutex;
  std::condition_variable condition;
};

Monitor::Monitor() : state_(std::make_unique<State>()) {}
Monitor::~Monitor() = default;
void Monitor::Lock() { state_->mutex.lock(); }
void Monitor::Unlock() { state_->mutex.unlock(); }
void Monitor::Wait() {
  std::unique_lock<std::mutex> held(state_->mutex, std::adopt_lock);
  state_->condition.wait(held);
  held.release();  // the lock stays the caller's
}
void Monitor::NotifyAll() { state_->condition.notify_all(); }

unsigned HardwareThreads() { return std::max(1u, std::thread::hardware_concurrency()); }

void RunThreads(unsigned count, const std::function<void(unsigned index)>& work) {
  std::vector<std::thread> threads;
  threads.reserve(count);
  for (unsigned index = 0; index < count; ++index) threads.emplace_back(work, index);
  for (std::thread& thread : threads) thread.join();
}

}  // namespace td::platform
