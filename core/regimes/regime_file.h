#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/link/records.h"

// The regimes file: the eight stored regimes, the working regime and the parameter block as
// text, one field a line, so that a person can read it and the program can load it back.
namespace kolvat {

inline constexpr int kRegimeFileStoredRegimes = 8;
// The first line; the number changes whenever the records' fields do.
inline constexpr int kRegimeFileLayout = 1;
inline constexpr const char* kRegimeFileTitle = "Kolvat1 regimes file, layout ";

struct RegimeFileContents {
  std::array<RegimData, kRegimeFileStoredRegimes> stored{};
  RegimData working{};
  EepParams params{};
};

// UTF-8 with "\n" line ends: the title line, then "record\tfield\traw\tshown" for every field
// (records "Режим 0".."Режим 7", "Рабочий режим", "Параметры"). Integers are decimal, floats
// their bits as "0x" and eight hex digits, texts their code page 1251 bytes in hex.
std::string RegimeFileText(const RegimeFileContents& contents);

// Reading takes the raw values; the shown ones are for the reader. Every field must come
// exactly once with a raw value in range for its type; anything else is refused with the
// number of the line at fault (the line after the last one when a field is missing).
struct RegimeFileRead {
  bool ok = false;
  RegimeFileContents contents;
  int line = 0;       // the refused line, 1-based
  std::string error;  // "Строка N: ..."
};
RegimeFileRead ParseRegimeFile(std::string_view utf8);

// One field whose raw value differs, with both values as shown (raw when the shown texts agree).
struct FieldDifference {
  std::string record;
  std::string field;
  std::string controller;
  std::string file;

  bool operator==(const FieldDifference&) const = default;
};
std::vector<FieldDifference> Differences(const RegimeFileContents& controller, const RegimeFileContents& file);

// Record names in the file and in the differences.
std::string RegimeFileRecordName(int index);  // 0..7 stored, 8 working, 9 parameters

}  // namespace kolvat
