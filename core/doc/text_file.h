#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace kolvat {

// A text file written in code page 1251 with CR LF line ends, flushed after every write.
class TextFile {
public:
  enum class Mode { Truncate, Append };

  TextFile() = default;
  ~TextFile() { Close(); }
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  bool Open(const std::string& path, Mode mode);
  bool IsOpen() const { return file_ != nullptr; }
  // Writes UTF-8 text, each "\n" as CR LF, and flushes; false when anything failed.
  bool Write(std::string_view utf8);
  void Close();

private:
  std::FILE* file_ = nullptr;
};

}  // namespace kolvat
