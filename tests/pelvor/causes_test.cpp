// The system's reason after a failed read or write, cause by cause, for both programs: a full
// disk, no permission, a missing folder, a folder as the output, the file-size limit; in the
// user's language, and in English in the JSON's "detail".
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>

#include "ImageBuilder.h"
#include "PelvorRun.h"
#include "SarnikTexts.h"

namespace td::test {
namespace {
namespace fs = std::filesystem;

const Geometry Disk{2, 40, 9, 2};  // 368,640 bytes, more than the small disk holds

// A run of one program into `target` in `dir`, answering yes to a question.
ProgramResult Convert(const std::string& program, const TempDir& dir, const std::string& target,
                      uint64_t fileSizeLimit = 0) {
  ProgramRun run{.input = "y\n", .workDir = dir.path(), .fileSizeLimit = fileSizeLimit};
  if (program == "pelvor") {
    WriteFile(dir / "disk.td0", MakePlainImage(Disk));
    run.arguments = {"disk.td0", target};
  } else {
    WriteFile(dir / "disk.img", MakeRawImage(Disk));
    run.arguments = {"-t=1", "-h=2", "-c=40", "-n=9", "-s=512", "disk.img", target};
  }
  return RunProgram(program, run);
}

std::string_view SaveMessage(const std::string& program) {
  return program == "pelvor" ? pelvor::text::SaveFailed : sarnik::text::WriteFailed;
}

// A small file system of its own, where root may mount one; unmounted when done.
class SmallDisk {
 public:
  explicit SmallDisk(const fs::path& folder) : folder_(folder) {
    fs::create_directory(folder_);
    mounted_ = mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=64k") == 0;
  }
  ~SmallDisk() {
    if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return mounted_; }

 private:
  fs::path folder_;
  bool mounted_ = false;
};

struct CauseCase {
  const char* name;
  // Prepares the folder and gives the output name; empty (with the reason printed) when the
  // cause cannot be made here.
  std::function<std::string(const TempDir&, std::optional<SmallDisk>&)> prepare;
  Cause cause;
  uint64_t fileSizeLimit = 0;
};

std::string Skip(const char* why) {
  std::cout << "row skipped: " << why << "\n";
  return {};
}

TEST(FailureCauses, EachGivesItsReasonAfterTheMessage) {
  const CauseCase cases[] = {
      {"a full disk",
       [](const TempDir& dir, std::optional<SmallDisk>& disk) {
         disk.emplace(dir / "small");
         return disk->mounted() ? std::string("small/out") : Skip("no tmpfs can be mounted here (it needs root)");
       },
       Cause::DiskFull},
      {"a full device",
       [](const TempDir&, std::optional<SmallDisk>&) {
         return WindowsTarget ? Skip("no /dev/full for the Windows programs") : std::string("/dev/full");
       },
       Cause::DiskFull},
      {"no permission to write in the folder",
       [](const TempDir& dir, std::optional<SmallDisk>&) {
         if (geteuid() == 0) return Skip("run as root, whom permissions do not stop");
         fs::create_directory(dir / "locked");
         fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
         return std::string("locked/out");
       },
       Cause::NoPermission},
      {"a missing folder", [](const TempDir&, std::optional<SmallDisk>&) { return std::string("missing/out"); },
       Cause::NoSuchFolder},
      {"a folder as the output",
       [](const TempDir& dir, std::optional<SmallDisk>&) {
         fs::create_directory(dir / "folder");
         return std::string("folder");
       },
       Cause::IsAFolder},
      {"the file-size limit",
       [](const TempDir&, std::optional<SmallDisk>&) {
         return WindowsTarget ? Skip("wine ends on the file-size signal, which the program cannot hold back")
                              : std::string("out");
       },
       Cause::TooLarge, 64 * 1024},
  };
  for (const std::string program : {"pelvor", "sarnik"}) {
    for (const CauseCase& c : cases) {
      SCOPED_TRACE(program + ": " + c.name);
      TempDir dir;
      std::optional<SmallDisk> disk;
      const std::string target = c.prepare(dir, disk);
      if (target.empty()) continue;
      const ProgramResult result = Convert(program, dir, target, c.fileSizeLimit);
      const std::string failed = Expected(WithReason(SaveMessage(program), c.cause));
      ASSERT_GE(result.out.size(), failed.size()) << result.out;
      EXPECT_EQ(result.out.substr(result.out.size() - failed.size()), failed);
      EXPECT_EQ(result.status, 1);
      fs::permissions(dir.path(), fs::perms::owner_all, fs::perm_options::add);
      if (fs::exists(dir / "locked")) fs::permissions(dir / "locked", fs::perms::owner_all, fs::perm_options::add);
    }
  }
}

// The reason is the system's own, in the user's language; JSON carries it in English.
TEST(FailureCauses, TheReasonSpeaksTheUsersLanguageAndJsonEnglish) {
  TempDir dir;
  if (!WindowsTarget && LocaleInstalled("ru_RU.UTF-8")) {
    const ProgramResult russian = RunProgram(
        "pelvor", {.arguments = {"missing.td0"}, .workDir = dir.path(), .environment = {{"LC_ALL", "ru_RU.UTF-8"}}});
    EXPECT_EQ(russian.out,
              InputLine("missing.td0") + "Ошибка: Не удалось прочитать входной файл: Нет такого файла или каталога\n");
  }
  const ProgramResult json = RunPelvor(dir, {"--json", "missing.td0", "out.dsk"});
  const nlohmann::json object = nlohmann::json::parse(json.out);
  EXPECT_EQ(object["error"], "read-failed");
  EXPECT_EQ(object["detail"], WindowsTarget ? "File not found." : "No such file or directory");
  WriteFile(dir / "disk.td0", MakePlainImage(Geometry{1, 1, 2, 0}));
  const ProgramResult done = RunPelvor(dir, {"--json", "disk.td0", "out.dsk"});
  EXPECT_TRUE(nlohmann::json::parse(done.out)["detail"].is_null());
}

}  // namespace
}  // namespace td::test
