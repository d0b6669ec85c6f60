#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace kolvat {

// UTF-8 text as a text file holds it: code page 1251, each "\n" as CR LF.
std::string TextFileBytes(std::string_view utf8);

// A text file written in code page 1251 with CR LF line ends, each write going to the file at
// once. A write that does not fit whole (a full disk) is taken back, so the file only ever holds
// whole writes: no half line for a reader, and nothing spliced into the next line.
class TextFile {
public:
  // CreateNew fails when the file exists: nothing that is there is ever written over.
  enum class Mode { Truncate, Append, CreateNew };

  TextFile() = default;
  ~TextFile() { Close(); }
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  bool Open(const std::string& path, Mode mode);
  bool IsOpen() const { return file_ != nullptr; }
  // Writes UTF-8 text, each "\n" as CR LF; false when it did not all reach the file, which then
  // holds what it held before.
  bool Write(std::string_view utf8);
  void Close();

private:
  std::FILE* file_ = nullptr;
  long length_ = 0;  // the bytes of whole writes
};

}  // namespace kolvat
