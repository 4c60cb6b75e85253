// Whole-process timing: pelvor converting an image against `cp` copying a raw image of the same
// size, run in interleaved pairs so that both see the same machine load. Each process is
// spawned directly and timed from spawn to exit on the monotonic clock, with standard output
// to /dev/null. Prints the medians, their ratio and the peak resident memory of each side.
//
//   td_process_ratio PELVOR IMAGE.td0 RAW.img [PAIRS]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Run {
  double milliseconds = 0;
  long peakKilobytes = 0;
};

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Runs `args` (found on PATH) with all three standard streams on /dev/null; exits when it
// cannot be run, or when it fails and `mustSucceed` is set.
Run Time(const std::vector<std::string>& args, bool mustSucceed = true) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const double start = Now();
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  int status = 0;
  rusage usage{};
  const pid_t waited = spawned == 0 ? wait4(pid, &status, 0, &usage) : -1;
  const double end = Now();
  posix_spawn_file_actions_destroy(&actions);
  if (waited != pid || (mustSucceed && (!WIFEXITED(status) || WEXITSTATUS(status) != 0))) {
    std::fprintf(stderr, "failed: %s\n", args[0].c_str());
    std::exit(1);
  }
  return {end - start, usage.ru_maxrss};
}

template <typename T>
T Median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s PELVOR IMAGE.td0 RAW.img [PAIRS]\n", argv[0]);
    return 2;
  }
  const std::string pelvor = std::filesystem::absolute(argv[1]).string();
  const std::string image = argv[2];
  const std::string raw = argv[3];
  const int pairs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 31;
  const auto dir = std::filesystem::temp_directory_path() / ("td_process_ratio." + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string pelvorOut = (dir / "out.dsk").string();
  const std::string copyOut = (dir / "out.img").string();

  std::vector<double> pelvorTimes, copyTimes;
  std::vector<long> pelvorPeaks, copyPeaks;
  for (int i = 0; i < pairs; ++i) {
    std::filesystem::remove(pelvorOut);  // pelvor would ask before replacing it
    std::filesystem::remove(copyOut);
    const Run p = Time({pelvor, image, pelvorOut});
    const Run c = Time({"cp", raw, copyOut});
    pelvorTimes.push_back(p.milliseconds);
    copyTimes.push_back(c.milliseconds);
    pelvorPeaks.push_back(p.peakKilobytes);
    copyPeaks.push_back(c.peakKilobytes);
  }
  // pelvor without arguments shows its usage: the process's own resident memory, without data.
  const Run idle = Time({pelvor}, false);
  std::filesystem::remove_all(dir);

  const double p = Median(pelvorTimes);
  const double c = Median(copyTimes);
  std::printf("pairs            %d\n", pairs);
  std::printf("pelvor           %.2f ms (min %.2f)\n", p, *std::min_element(pelvorTimes.begin(), pelvorTimes.end()));
  std::printf("cp               %.2f ms (min %.2f)\n", c, *std::min_element(copyTimes.begin(), copyTimes.end()));
  std::printf("ratio            %.2f\n", p / c);
  std::printf("peak RSS pelvor  %ld KB (without data %ld KB)\n", Median(pelvorPeaks), idle.peakKilobytes);
  std::printf("peak RSS cp      %ld KB\n", Median(copyPeaks));
  return 0;
}
