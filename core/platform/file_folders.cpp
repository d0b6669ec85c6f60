/*
 * Chooses the folder a file dialog starts in and remembers, per file purpose, the folder of the
 * last file used. StartFolder passes each candidate through Acceptable, which checks the path
 * lexically and again after resolving links. The folders FileFolders records are meant to come
 * back as StartFolder's lastUsed.
 */
#include "core/platform/file_folders.h"

#include <filesystem>
#include <system_error>

namespace kolvat {

namespace {

namespace fs = std::filesystem;

// True for "/proc", "/proc/..." and the same under /sys and /dev, compared by whole components.
bool UnderKernelFolder(const fs::path& path) {
  // An absolute path's first component is the root "/", so "/proc/1" yields "/" then "proc"; "/"
  // alone or "/procfs" is not matched.
  auto part = path.begin();
  if (part == path.end() || *part != "/") return false;
  if (++part == path.end()) return false;
  return *part == "proc" || *part == "sys" || *part == "dev";
}

// The canonical path of an acceptable folder, or "".
std::string Acceptable(std::string_view folder) {
  if (folder.empty()) return {};
  const fs::path given(folder);
  // The lexical check turns "/a/../proc" away before any stat; the canonical check below catches a
  // link that leads into those folders.
  if (!given.is_absolute() || UnderKernelFolder(given.lexically_normal())) return {};
  std::error_code error;
  if (!fs::is_directory(given, error)) return {};
  const fs::path real = fs::canonical(given, error);
  if (error || UnderKernelFolder(real)) return {};
  return real.string();
}

}  // namespace

std::string StartFolder(std::string_view lastUsed, std::string_view documents, std::string_view home) {
  for (std::string_view candidate : {lastUsed, documents, home}) {
    std::string folder = Acceptable(candidate);
    if (!folder.empty()) return folder;
  }
  return "/";
}

const std::string& FileFolders::LastUsed(FilePurpose purpose) const { return last_[static_cast<std::size_t>(purpose)]; }

void FileFolders::Used(FilePurpose purpose, std::string_view filePath) {
  std::error_code error;
  const fs::path absolute = fs::absolute(fs::path(filePath), error);
  if (error) return;
  // Only the folder is kept; a relative file path is made absolute against the working directory
  // at this call.
  last_[static_cast<std::size_t>(purpose)] = absolute.lexically_normal().parent_path().string();
}

}  // namespace kolvat
