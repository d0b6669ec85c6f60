#include "core/platform/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/temp_dir.h"
#include "tests/support/write_failures.h"

namespace kolvat {
namespace {

namespace fs = std::filesystem;

// The folder's names, to show that a failed write leaves no temporary file behind.
std::string Listing(const std::string& folder) {
  std::string names;
  for (const auto& e : fs::directory_iterator(folder)) names += e.path().filename().string() + "\n";
  return names;
}

// A new file replaces the old one whole, with the old one's permissions; a link stays a link.
TEST(WholeFile, ReplacesTheOldFileWhole) {
  test::TempDir dir;
  const std::string path = dir.File("рисунок.png");
  test::WriteBytes(path, "old");
  ::chmod(path.c_str(), 0640);
  EXPECT_EQ(WriteWholeFile(path, "new contents"), "");
  EXPECT_EQ(test::ReadBytes(path), "new contents");
  EXPECT_EQ(fs::status(path).permissions(), fs::perms(0640));
  EXPECT_EQ(Listing(dir.Dir()), "рисунок.png\n");

  const std::string link = dir.File("link.png");
  fs::create_symlink(path, link);
  EXPECT_EQ(WriteWholeFile(link, "through the link"), "");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(test::ReadBytes(path), "through the link");

  const std::string fresh = dir.File("new.txt");
  EXPECT_EQ(WriteWholeFile(fresh, ""), "");
  EXPECT_TRUE(fs::is_regular_file(fresh));
}

// Each failure names the file and its reason, and leaves the old file of that name and the folder
// as they were.
TEST(WholeFile, AFailureNamesTheFileAndLeavesTheOldOne) {
  test::TempDir dir;
  ::chmod(dir.Dir().c_str(), 0755);  // "nobody" may look in, not write
  const std::string folder = dir.File("folder");
  fs::create_directory(folder);
  const std::string old = folder + "/режимы.txt";
  const std::string big(64 * 1024, 'x');
  enum class Arrange { Nothing, FileLimit, ReadOnly };
  struct Case {
    const char* what;
    std::string path;
    const char* reason;
    Arrange arrange = Arrange::Nothing;
  };
  const Case cases[] = {
      {"a full device", "/dev/full", "на диске нет места"},
      {"a disk that fills up", old, "файл слишком велик", Arrange::FileLimit},
      {"a missing folder", dir.File("нет/режимы.txt"), "папка не существует"},
      {"a file for a folder", old + "/режимы.txt", "часть пути не является папкой"},
      {"a folder for a file", folder, "это папка"},
      {"a read-only folder", old, "нет прав на запись в папку или файл", Arrange::ReadOnly},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::WriteBytes(old, "old regimes");
    const std::string before = Listing(folder);
    std::optional<test::FileSizeLimit> limit;
    std::optional<test::ReadOnlyFolder> readOnly;
    if (c.arrange == Arrange::FileLimit) limit.emplace(1024);
    if (c.arrange == Arrange::ReadOnly) readOnly.emplace(folder);
    if (readOnly && !readOnly->Holds()) GTEST_SKIP() << "this thread can write into a read-only folder";
    const std::string failure = WriteWholeFile(c.path, big);
    limit.reset();
    readOnly.reset();
    EXPECT_EQ(failure, "Файл " + c.path + " не записан: " + c.reason + ".");
    EXPECT_EQ(test::ReadBytes(old), "old regimes");
    EXPECT_EQ(Listing(folder), before);
  }
  struct stat st {};
  ASSERT_EQ(::stat("/dev/full", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));  // written in place, never renamed over
}

}  // namespace
}  // namespace kolvat
