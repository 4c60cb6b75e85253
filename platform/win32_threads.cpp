// Threads, the monitor and the machine's thread count on Windows: the system's own threads, slim
// lock and condition variable, which the C++ library of this build does not wrap.
#include <windows.h>

#include <process.h>
#include <algorithm>
#include <vector>

#include "Platform.h"

namespace td::platform {

struct Monitor::State {
  SRWLOCK lock = SRWLOCK_INIT;
  CONDITION_VARIABLE condition = CONDITION_VARIABLE_INIT;
};

Monitor::Monitor() : state_(std::make_unique<State>()) {}
Monitor::~Monitor() = default;
void Monitor::Lock() { AcquireSRWLockExclusive(&state_->lock); }
void Monitor::Unlock() { ReleaseSRWLockExclusive(&state_->lock); }
void Monitor::Wait() { SleepConditionVariableSRW(&state_->condition, &state_->lock, INFINITE, 0); }
void Monitor::NotifyAll() { WakeAllConditionVariable(&state_->condition); }

unsigned HardwareThreads() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return std::max<unsigned>(1, info.dwNumberOfProcessors);
}

namespace {

struct ThreadStart {
  const std::function<void(unsigned)>* work;
  unsigned index;
};

unsigned __stdcall RunOne(void* argument) {
  const auto* start = static_cast<const ThreadStart*>(argument);
  (*start->work)(start->index);
  return 0;
}

}  // namespace

void RunThreads(unsigned count, const std::function<void(unsigned index)>& work) {
  std::vector<ThreadStart> starts(count);
  std::vector<HANDLE> threads;
  for (unsigned index = 0; index < count; ++index) {
    starts[index] = {&work, index};
    const uintptr_t handle = _beginthreadex(nullptr, 0, RunOne, &starts[index], 0, nullptr);
    if (handle == 0) {
      work(index);  // no thread to be had: this one does the work
      continue;
    }
    threads.push_back(reinterpret_cast<HANDLE>(handle));
  }
  for (HANDLE thread : threads) {
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
  }
}

}  // namespace td::platform
