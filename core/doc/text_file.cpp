#include "core/doc/text_file.h"

#include "core/text/cp1251.h"

namespace kolvat {

bool TextFile::Open(const std::string& path, Mode mode) {
  Close();
  // Binary mode: the line ends are made here, the same on every platform.
  file_ = std::fopen(path.c_str(), mode == Mode::Truncate ? "w+b" : "a+b");
  return file_ != nullptr;
}

bool TextFile::Write(std::string_view utf8) {
  if (file_ == nullptr) return false;
  std::string bytes;
  for (const char c : Utf8ToCp1251(utf8)) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
  // A full disk often shows only here, when the buffered bytes reach the device.
  const bool flushed = std::fflush(file_) == 0;
  return written && flushed;
}

void TextFile::Close() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
}

}  // namespace kolvat
