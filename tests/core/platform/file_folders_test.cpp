#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/platform/file_folders.h"
#include "tests/support/temp_dir.h"

namespace kolvat {
namespace {

namespace fs = std::filesystem;

// A dialog opens where the last file of its purpose was, else in the documents folder, else at
// home; never relative to the working directory, in the kernel's folders or in a folder gone.
TEST(StartFolder, TheFirstExistingFolderOutsideTheKernelsFolders) {
  test::TempDir dir;
  const std::string last = fs::canonical(dir.Dir()).string();
  const std::string docs = last + "/docs";
  const std::string home = last + "/home";
  const std::string gone = last + "/gone";
  const std::string file = last + "/file.txt";
  const std::string proc = last + "/proc";  // only the root's "proc" is the kernel's
  const std::string toProc = last + "/to_proc";
  for (const std::string& d : {docs, home, gone, proc}) fs::create_directory(d);
  fs::remove(gone);
  test::WriteBytes(file, "x");
  fs::create_directory_symlink("/proc/self", toProc);

  const struct {
    std::string lastUsed, documents, home;
    std::string expected;
  } cases[] = {
      {last, docs, home, last},
      {last + "/docs/../docs/", docs, home, docs},  // as its plain path
      {proc, docs, home, proc},
      {"", docs, home, docs},
      {gone, docs, home, docs},
      {file, docs, home, docs},
      {"docs", docs, home, docs},  // relative: the working directory is never asked
      {".", docs, home, docs},
      {"/proc", docs, home, docs},
      {"/proc/self/cwd", docs, home, docs},
      {"/sys/kernel", docs, home, docs},
      {"/dev", docs, home, docs},
      {"/dev/shm", docs, home, docs},
      {"/tmp/../proc", docs, home, docs},
      {toProc, docs, home, docs},  // a link into /proc is /proc
      {gone, gone, home, home},
      {"/proc", "/sys", home, home},
      {gone, "", "", "/"},
      {gone, "relative", gone, "/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lastUsed + " | " + c.documents + " | " + c.home);
    EXPECT_EQ(StartFolder(c.lastUsed, c.documents, c.home), c.expected);
  }
}

TEST(FileFolders, EachPurposeKeepsTheFolderOfItsOwnLastFile) {
  FileFolders folders;
  EXPECT_EQ(folders.LastUsed(FilePurpose::DataFile), "");
  folders.Used(FilePurpose::DataFile, "/data/run/Данные.txt");
  folders.Used(FilePurpose::CommandLog, "/logs/x/../ЛогКоманд.txt");
  EXPECT_EQ(folders.LastUsed(FilePurpose::DataFile), "/data/run");
  EXPECT_EQ(folders.LastUsed(FilePurpose::CommandLog), "/logs");
  EXPECT_EQ(folders.LastUsed(FilePurpose::RegimesFile), "");
  EXPECT_EQ(folders.LastUsed(FilePurpose::DataFileView), "");
  EXPECT_EQ(folders.LastUsed(FilePurpose::Document), "");
  folders.Used(FilePurpose::DataFile, "/other/b.txt");
  EXPECT_EQ(folders.LastUsed(FilePurpose::DataFile), "/other");
}

}  // namespace
}  // namespace kolvat
