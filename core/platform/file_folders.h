#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace kolvat {

// What a file dialog is for; each purpose opens where its own last file was.
enum class FilePurpose { DataFile, CommandLog, RegimesFile, DataFileView, Document, Picture };
inline constexpr std::size_t kFilePurposeCount = 6;

// The folder a file dialog opens in: the first of lastUsed, documents and home that is an
// existing folder named by an absolute path and lies outside /proc, /sys and /dev (symbolic links
// followed), as its canonical path; "/" when none is. A relative path is never taken, so the
// dialog never falls back to the working directory; the kernel's folders are left out because
// listing them can block on a file that never ends.
std::string StartFolder(std::string_view lastUsed, std::string_view documents, std::string_view home);

// The folder of the last file the program actually opened or wrote for each purpose: a file
// merely chosen, which then could not be opened, moves nothing.
class FileFolders {
public:
  // "" until a file has been used for the purpose.
  const std::string& LastUsed(FilePurpose purpose) const;
  void Used(FilePurpose purpose, std::string_view filePath);

private:
  std::array<std::string, kFilePurposeCount> last_;
};

}  // namespace kolvat
