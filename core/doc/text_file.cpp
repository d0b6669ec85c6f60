#include "core/doc/text_file.h"

#include <unistd.h>

#include "core/text/cp1251.h"

namespace kolvat {

std::string TextFileBytes(std::string_view utf8) {
  std::string bytes;
  for (const char c : Utf8ToCp1251(utf8)) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  return bytes;
}

bool TextFile::Open(const std::string& path, Mode mode) {
  Close();
  // Binary mode: the line ends are made here, the same on every platform.
  const char* how = mode == Mode::Truncate ? "w+b" : mode == Mode::Append ? "a+b" : "w+bx";
  file_ = std::fopen(path.c_str(), how);
  if (file_ == nullptr) return false;
  // Unbuffered: a failed write leaves no bytes behind in a buffer to reach the file later.
  std::setvbuf(file_, nullptr, _IONBF, 0);
  std::fseek(file_, 0, SEEK_END);
  length_ = std::ftell(file_);
  if (length_ < 0) length_ = 0;
  return true;
}

bool TextFile::Write(std::string_view utf8) {
  if (file_ == nullptr) return false;
  const std::string bytes = TextFileBytes(utf8);
  const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
  if (written && std::fflush(file_) == 0) {
    length_ += static_cast<long>(bytes.size());
    return true;
  }
  // Part of it may have reached the file: cut back to the last whole write.
  std::clearerr(file_);
  if (::ftruncate(::fileno(file_), length_) == 0) std::fseek(file_, length_, SEEK_SET);
  return false;
}

void TextFile::Close() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
}

}  // namespace kolvat
