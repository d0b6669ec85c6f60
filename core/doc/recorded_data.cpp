#include "core/doc/recorded_data.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <new>
#include <utility>

#include "core/doc/table_settings.h"
#include "core/text/cp1251.h"
#include "core/text/format.h"
#include "core/text/numeric.h"
#include "core/text/parse.h"

namespace kolvat {

namespace {

using Decimal = EncodedColumn::Decimal;
using Kind = Decimal::Kind;

// Powers of ten a double holds exactly: a mantissa below 2^53 multiplied or divided by one of
// them rounds once, as strtod does.
constexpr std::array<double, 23> kPow10 = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                           1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxExactPower = 22;
constexpr std::int64_t kMaxExactMantissa = std::int64_t{1} << 53;

// The top codes of an offset block; the offsets stay below them.
constexpr int kSpecialCodes = 6;
// A missing value in a block of doubles: a NaN no text parses to.
constexpr std::uint64_t kMissingBits = 0x7FF4'0000'0000'0A11ull;

std::uint64_t MaxCode(int width) {
  return width >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * width)) - 1;
}

// Special kinds take the codes from the top down, in the order of Kind after Number.
std::uint64_t SpecialCode(int width, Kind kind) {
  return MaxCode(width) - (static_cast<std::uint64_t>(kind) - 1);
}

double ExactValue(std::int64_t mantissa, int power) {
  const double m = static_cast<double>(mantissa);
  return power >= 0 ? m * kPow10[static_cast<std::size_t>(power)] : m / kPow10[static_cast<std::size_t>(-power)];
}

double SpecialValue(Kind kind) {
  switch (kind) {
    case Kind::NaN: return std::numeric_limits<double>::quiet_NaN();
    case Kind::NegNaN: return -std::numeric_limits<double>::quiet_NaN();
    case Kind::Inf: return std::numeric_limits<double>::infinity();
    case Kind::NegInf: return -std::numeric_limits<double>::infinity();
    case Kind::NegZero: return -0.0;
    default: return std::numeric_limits<double>::quiet_NaN();
  }
}

double DecimalValue(const Decimal& d) {
  if (d.kind == Kind::Number) return ExactValue(d.mantissa, d.power);
  if (d.kind == Kind::Other) return std::bit_cast<double>(d.mantissa);
  return SpecialValue(d.kind);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool EqualsNoCase(std::string_view a, std::string_view lowerB) {
  if (a.size() != lowerB.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char c = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    if (c != lowerB[i]) return false;
  }
  return true;
}

std::string_view TrimBlanks(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}

// A number of more digits or a wider exponent than the recorder writes: read correctly rounded,
// like strtod would, through from_chars (which ignores the locale).
Decimal SlowNumber(std::string_view t) {
  std::string text;
  text.reserve(t.size());
  for (char c : t) text.push_back(c == ',' ? '.' : c);
  if (!text.empty() && text.front() == '+') text.erase(0, 1);
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec == std::errc::result_out_of_range) {
    // from_chars leaves v as it was; strtod gives an infinity or a zero.
    const bool negative = text.front() == '-';
    const std::size_t e = text.find_first_of("eE");
    const bool huge = e != std::string::npos && text.find('-', e) == std::string::npos;
    v = huge ? HUGE_VAL : 0.0;
    if (negative) v = -v;
  } else if (ec != std::errc() || end != text.data() + text.size()) {
    return Decimal{};
  }
  return Decimal{std::bit_cast<std::int64_t>(v), 0, Kind::Other};
}

// Signed decimal ("%1d", "%05d") or hexadecimal ("%02x") integer of a field; Missing when it is
// no such number or beyond 32 bits.
Decimal ParseInteger(std::string_view text, bool hex) {
  const std::string_view t = TrimBlanks(text);
  std::size_t i = 0;
  bool negative = false;
  if (!hex && i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
  if (i == t.size() || t.size() - i > 10) return Decimal{};
  std::int64_t v = 0;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    int d = 0;
    if (IsDigit(c)) d = c - '0';
    else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return Decimal{};
    v = v * (hex ? 16 : 10) + d;
  }
  if (negative) v = -v;
  const bool fits = hex ? v <= 0xFFFF'FFFFll
                        : v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
  if (!fits) return Decimal{};
  return Decimal{v, 0, Kind::Number};
}

}  // namespace

Decimal ParseFileNumber(std::string_view text) {
  const std::string_view t = TrimBlanks(text);
  std::size_t i = 0;
  const std::size_t n = t.size();
  bool negative = false;
  if (i < n && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  const std::string_view word = t.substr(i);
  if (EqualsNoCase(word, "nan")) return Decimal{0, 0, negative ? Kind::NegNaN : Kind::NaN};
  if (EqualsNoCase(word, "inf") || EqualsNoCase(word, "infinity"))
    return Decimal{0, 0, negative ? Kind::NegInf : Kind::Inf};

  // Up to 18 significant digits go into the mantissa; a number with more is read the slow way.
  std::uint64_t m = 0;
  int significant = 0;
  std::int64_t power = 0;
  bool anyDigit = false;
  bool tooLong = false;
  for (; i < n && IsDigit(t[i]); ++i) {
    anyDigit = true;
    if (m == 0 && t[i] == '0') continue;
    if (significant < 18) {
      m = m * 10 + static_cast<std::uint64_t>(t[i] - '0');
      ++significant;
    } else {
      tooLong |= t[i] != '0';
      ++power;
    }
  }
  if (i < n && (t[i] == '.' || t[i] == ',')) {
    for (++i; i < n && IsDigit(t[i]); ++i) {
      anyDigit = true;
      if (m == 0 && t[i] == '0') {
        --power;
      } else if (significant < 18) {
        m = m * 10 + static_cast<std::uint64_t>(t[i] - '0');
        ++significant;
        --power;
      } else {
        tooLong |= t[i] != '0';
      }
    }
  }
  if (!anyDigit) return Decimal{};
  if (i < n && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    bool negativeExp = false;
    if (i < n && (t[i] == '+' || t[i] == '-')) negativeExp = t[i++] == '-';
    if (i == n || !IsDigit(t[i])) return Decimal{};
    std::int64_t e = 0;
    for (; i < n && IsDigit(t[i]); ++i) e = std::min<std::int64_t>(e * 10 + (t[i] - '0'), 1'000'000);
    power += negativeExp ? -e : e;
  }
  if (i != n) return Decimal{};
  if (m == 0) return negative ? Decimal{0, 0, Kind::NegZero} : Decimal{0, 0, Kind::Number};
  while (m % 10 == 0) {
    m /= 10;
    ++power;
  }
  if (tooLong || m >= static_cast<std::uint64_t>(kMaxExactMantissa) || power < -kMaxExactPower ||
      power > kMaxExactPower)
    return SlowNumber(t);
  const auto mantissa = static_cast<std::int64_t>(m);
  return Decimal{negative ? -mantissa : mantissa, static_cast<std::int32_t>(power), Kind::Number};
}

// --- EncodedColumn

void EncodedColumn::AppendBlock(std::span<const Decimal> values) {
  Block b;
  int lowest = kMaxExactPower;
  bool anyNumber = false;
  bool anyOther = false;
  for (const Decimal& d : values) {
    if (d.kind == Kind::Number && d.mantissa != 0) {
      lowest = std::min(lowest, static_cast<int>(d.power));
      anyNumber = true;
    }
    anyOther |= d.kind == Kind::Other;
  }
  if (!anyNumber) lowest = 0;
  // Every number as a mantissa in the block's common power; any that leaves the exact range
  // makes the block one of doubles.
  std::int64_t low = 0;
  std::int64_t high = 0;
  bool first = true;
  bool exact = !anyOther;
  for (const Decimal& d : values) {
    if (!exact) break;
    if (d.kind != Kind::Number) continue;
    std::int64_t scaled = d.mantissa;
    if (scaled != 0) {
      const int shift = d.power - lowest;
      if (shift > 15) {
        exact = false;
        break;
      }
      // Stops once past 2^53: one more step from below it cannot overflow.
      for (int s = 0; s < shift && scaled < kMaxExactMantissa && scaled > -kMaxExactMantissa; ++s) scaled *= 10;
      if (scaled >= kMaxExactMantissa || scaled <= -kMaxExactMantissa) {
        exact = false;
        break;
      }
    }
    low = first ? scaled : std::min(low, scaled);
    high = first ? scaled : std::max(high, scaled);
    first = false;
  }
  if (exact) {
    const auto range = static_cast<std::uint64_t>(high - low);
    for (int width : {1, 2, 4}) {
      if (range <= MaxCode(width) - kSpecialCodes) {
        b.width = static_cast<std::uint8_t>(width);
        break;
      }
    }
  }
  if (b.width == 0) b.width = 8;
  b.base = low;
  b.power = static_cast<std::int8_t>(lowest);
  b.bytes = std::make_unique<std::uint8_t[]>(values.size() * b.width);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const Decimal& d = values[i];
    std::uint64_t code = 0;
    if (b.width == 8) {
      code = d.kind == Kind::Missing ? kMissingBits : std::bit_cast<std::uint64_t>(DecimalValue(d));
    } else if (d.kind != Kind::Number) {
      code = SpecialCode(b.width, d.kind);
    } else {
      std::int64_t scaled = d.mantissa;
      if (scaled != 0)
        for (int s = d.power; s > lowest; --s) scaled *= 10;
      code = static_cast<std::uint64_t>(scaled - low);
    }
    std::memcpy(b.bytes.get() + i * b.width, &code, b.width);  // little-endian: the low bytes
  }
  blocks_.push_back(std::move(b));
  size_ += values.size();
}

// Fixed-size reads: a graph pass decodes its column ends one by one.
template <class Code>
std::uint64_t ReadCode(const std::uint8_t* bytes, std::size_t i) {
  Code code;
  std::memcpy(&code, bytes + i * sizeof(Code), sizeof(Code));
  return code;
}

std::uint64_t EncodedColumn::Code(const Block& b, std::size_t i) const {
  switch (b.width) {
    case 1: return b.bytes[i];
    case 2: return ReadCode<std::uint16_t>(b.bytes.get(), i);
    case 4: return ReadCode<std::uint32_t>(b.bytes.get(), i);
    default: return ReadCode<std::uint64_t>(b.bytes.get(), i);
  }
}

double EncodedColumn::Value(std::size_t row) const {
  if (row >= size_) return std::numeric_limits<double>::quiet_NaN();
  const Block& b = blocks_[row / kBlockPoints];
  const std::uint64_t code = Code(b, row % kBlockPoints);
  if (b.width == 8) return code == kMissingBits ? std::numeric_limits<double>::quiet_NaN() : std::bit_cast<double>(code);
  const std::uint64_t top = MaxCode(b.width);
  if (code > top - kSpecialCodes) return SpecialValue(static_cast<Kind>(top - code + 1));
  return ExactValue(b.base + static_cast<std::int64_t>(code), b.power);
}

bool EncodedColumn::IsMissing(std::size_t row) const {
  if (row >= size_) return true;
  const Block& b = blocks_[row / kBlockPoints];
  const std::uint64_t code = Code(b, row % kBlockPoints);
  return code == (b.width == 8 ? kMissingBits : SpecialCode(b.width, Kind::Missing));
}

std::size_t EncodedColumn::BytesHeld() const {
  std::size_t bytes = blocks_.capacity() * sizeof(Block);
  for (std::size_t k = 0; k < blocks_.size(); ++k) {
    const std::size_t count = std::min(kBlockPoints, size_ - k * kBlockPoints);
    bytes += count * blocks_[k].width;
  }
  return bytes;
}

std::vector<int> EncodedColumn::BlockWidths() const {
  std::vector<int> widths;
  for (const Block& b : blocks_) widths.push_back(b.width);
  return widths;
}

// --- RecordedData

std::vector<TableColumn> RecordedData::TableColumns() const {
  std::vector<TableColumn> columns{{kTimeHeading, 0}};
  for (std::size_t k : order_) columns.push_back({columns_[k].heading, static_cast<int>(k + 1)});
  return columns;
}

std::uint32_t RecordedData::TimeAt(std::size_t row) const {
  if (row >= pointCount_) return 0;
  return time_[row / EncodedColumn::kBlockPoints][row % EncodedColumn::kBlockPoints];
}

std::size_t RecordedData::CellTextInto(std::span<char> out, std::int64_t row, int key) const {
  if (out.empty() || row < 0 || static_cast<std::uint64_t>(row) >= pointCount_) return 0;
  const auto r = static_cast<std::size_t>(row);
  if (key == 0) return TableTimeTextInto(out, TimeAt(r));
  if (key < 0 || static_cast<std::size_t>(key) > columns_.size()) return 0;
  const Column& c = columns_[static_cast<std::size_t>(key - 1)];
  if (c.values.IsMissing(r)) return 0;
  const double v = c.values.Value(r);
  if (c.format == FieldFormat::Value) return FormatValueInto(out, v);
  const auto whole = TruncOr<std::int64_t>(v, 0);
  int n = 0;
  switch (c.format) {
    case FieldFormat::Decimal1: n = std::snprintf(out.data(), out.size(), "%1d", static_cast<int>(whole)); break;
    case FieldFormat::Decimal5: n = std::snprintf(out.data(), out.size(), "%05d", static_cast<int>(whole)); break;
    default: n = std::snprintf(out.data(), out.size(), "%02x", static_cast<unsigned>(whole)); break;
  }
  if (n < 0) return 0;
  return std::min(static_cast<std::size_t>(n), out.size() - 1);
}

int RecordedData::ColumnOfParam(int param) const {
  if (!IsParamIndex(param)) return -1;
  for (std::size_t k = 0; k < columns_.size(); ++k)
    if (columns_[k].param == param) return static_cast<int>(k);
  return -1;
}

ValueAt RecordedData::ParamValues(int param) const {
  const int k = ColumnOfParam(param);
  if (k < 0) return {};
  const EncodedColumn* values = &columns_[static_cast<std::size_t>(k)].values;
  // The graphs draw single-precision values, as the live graphs do: the graph view's block
  // extremes then hold them exactly. A number beyond the float range stays as it is.
  return [values](std::int64_t i) {
    if (i < 0) return std::numeric_limits<double>::quiet_NaN();
    const double v = values->Value(static_cast<std::size_t>(i));
    return std::fabs(v) <= std::numeric_limits<float>::max() ? static_cast<double>(static_cast<float>(v)) : v;
  };
}

std::string RecordedData::ParamName(int param) const {
  const int k = ColumnOfParam(param);
  return k < 0 ? std::string() : columns_[static_cast<std::size_t>(k)].heading;
}

void RecordedData::AddLogMarks(const CommandMarks& logMarks) {
  // A row's own mark goes after the commands logged before the row was sampled.
  CommandMarks merged;
  const auto& own = marks_.All();
  auto next = own.begin();
  for (const CommandMark& m : logMarks.All()) {
    for (; next != own.end() && next->point < m.point; ++next) merged.Add(next->point, next->text);
    merged.Add(m.point, m.text);
  }
  for (; next != own.end(); ++next) merged.Add(next->point, next->text);
  marks_ = std::move(merged);
}

std::size_t RecordedData::BytesHeld() const {
  std::size_t bytes = time_.capacity() * sizeof(time_[0]) + columns_.capacity() * sizeof(Column);
  bytes += order_.capacity() * sizeof(order_[0]);
  bytes += pointCount_ * sizeof(std::uint32_t);
  for (const Column& c : columns_) bytes += c.values.BytesHeld();
  return bytes;
}

// --- The loader

namespace {

// A line longer than this is no line the recorder writes: it is skipped unread.
constexpr std::size_t kMaxLine = 64 * 1024;
// The header must come within this many non-empty lines.
constexpr int kHeaderSearchLines = 8;
constexpr std::size_t kChunkBytes = 4 * 1024 * 1024;
// At most this many columns, over all the file's headers.
constexpr std::size_t kMaxColumns = 256;
// A field of the header with no column: beyond kMaxColumns.
constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);
// Header lines that differ from the one before, at most.
constexpr int kMaxHeaders = 10000;
// The characters of a column change's mark, at most.
constexpr std::size_t kMarkTextChars = 200;

constexpr std::array<const char*, 5> kExtendedHeadings = {"Режим", "ВремРеж", "Старт", "Авар(h)", "Сигн(h)"};
constexpr std::array<FieldFormat, 5> kExtendedFormats = {FieldFormat::Decimal1, FieldFormat::Decimal5,
                                                         FieldFormat::Decimal1, FieldFormat::Hex2, FieldFormat::Hex2};

// "dd.mm.yyyy HH:MM:SS" at the start of text, blanks before it skipped.
std::optional<std::tm> ParseStamp(std::string_view text) {
  text = TrimBlanks(text);
  if (text.size() < 19) return std::nullopt;
  const char* shape = "dd.dd.dddd dd:dd:dd";
  for (std::size_t i = 0; i < 19; ++i) {
    if (shape[i] == 'd' ? !IsDigit(text[i]) : text[i] != shape[i]) return std::nullopt;
  }
  const auto num = [&](std::size_t at, std::size_t len) {
    int v = 0;
    for (std::size_t i = at; i < at + len; ++i) v = v * 10 + (text[i] - '0');
    return v;
  };
  std::tm t{};
  t.tm_mday = num(0, 2);
  t.tm_mon = num(3, 2) - 1;
  t.tm_year = num(6, 4) - 1900;
  t.tm_hour = num(11, 2);
  t.tm_min = num(14, 2);
  t.tm_sec = num(17, 2);
  if (t.tm_mday < 1 || t.tm_mday > 31 || t.tm_mon < 0 || t.tm_mon > 11 || t.tm_hour > 23 || t.tm_min > 59 ||
      t.tm_sec > 60)
    return std::nullopt;
  t.tm_isdst = -1;
  return t;
}

// Seconds of a broken-down local time on a uniform scale, for comparing stamps only.
std::int64_t StampSeconds(const std::tm& t) {
  // Days from the civil date (proleptic Gregorian), after H. Hinnant's algorithm.
  std::int64_t y = std::int64_t{t.tm_year} + 1900;
  const std::int64_t m = std::int64_t{t.tm_mon} + 1;
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + t.tm_mday - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const std::int64_t days = era * 146097 + doe - 719468;
  return days * 86400 + std::int64_t{t.tm_hour} * 3600 + t.tm_min * 60 + t.tm_sec;
}

bool ParseTime(std::string_view text, std::uint32_t& time) {
  const std::string_view t = TrimBlanks(text);
  if (t.empty() || t.size() > 10) return false;
  std::uint64_t v = 0;
  for (char c : t) {
    if (!IsDigit(c)) return false;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (v > std::numeric_limits<std::uint32_t>::max()) return false;
  time = static_cast<std::uint32_t>(v);
  return true;
}

std::string NotDataFileText(const std::string& path) { return "Файл " + path + " не является файлом данных"; }

}  // namespace

// Takes the file's bytes in pieces of any size, splits them into lines and fills the data.
class DataFileReader {
public:
  DataFileReader(const std::string& path, const ParamNameSettings& names) : names_(names) {
    data_ = std::make_unique<RecordedData>();
    data_->path_ = path;
  }

  // False once reading further is of no use: the bytes cannot be a data file, or hold too many
  // headers to be one recording.
  bool Feed(std::string_view bytes) {
    sawBytes_ |= !bytes.empty();
    while (!bytes.empty() && !failed_) {
      const auto* nl = static_cast<const char*>(std::memchr(bytes.data(), '\n', bytes.size()));
      if (nl == nullptr) {
        if (!skipping_ && carry_.size() + bytes.size() <= kMaxLine) {
          carry_.append(bytes);
        } else {
          skipping_ = true;
          carry_.clear();
        }
        return !failed_;
      }
      const auto length = static_cast<std::size_t>(nl - bytes.data());
      if (skipping_ || carry_.size() + length > kMaxLine) {
        OverlongLine();
      } else if (carry_.empty()) {
        Line(bytes.substr(0, length));
      } else {
        carry_.append(bytes.substr(0, length));
        Line(carry_);
      }
      skipping_ = false;
      carry_.clear();
      bytes.remove_prefix(length + 1);
    }
    return !failed_;
  }

  // Inside a line too long to keep: bytes up to its end may be passed over unread.
  bool Skipping() const { return skipping_; }

  DataFileLoad Finish() {
    DataFileLoad result;
    const bool partial = skipping_ || !carry_.empty();
    if (!header_) {
      result.error = sawBytes_ ? NotDataFileText(data_->path_) : "Файл " + data_->path_ + " пуст";
      return result;
    }
    FlushBlock();
    // A header after the last line marks no row.
    for (const CommandMark& m : columnMarks_.All())
      if (m.point < static_cast<std::int64_t>(PointCountSoFar())) data_->marks_.Add(m.point, m.text);
    std::vector<std::string> remarks;
    const int changes = columnChanges_ - trailingChanges_;
    if (changes > 0) remarks.push_back(Format("Смен колонок: %d", changes));
    if (stoppedAtHeader_) remarks.push_back(Format("Чтение остановлено: более %d заголовков", kMaxHeaders));
    if (skipped_ > 0) remarks.push_back(Format("Пропущено строк: %d", skipped_));
    if (shortLines_ > 0) remarks.push_back(Format("Строк с недостающими полями: %d", shortLines_));
    if (badValues_ > 0) remarks.push_back(Format("Нечисловых значений: %d", badValues_));
    if (partial) remarks.push_back("Последняя строка не полная");
    for (const std::string& r : remarks) data_->remarks_ += (data_->remarks_.empty() ? "" : "; ") + r;
    result.data = std::move(data_);
    return result;
  }

private:
  void OverlongLine() {
    if (!header_) {
      CountHeadLine();
      return;
    }
    ++skipped_;
  }

  void CountHeadLine() {
    if (++headLines_ >= kHeaderSearchLines) failed_ = true;
  }

  void Line(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) return;
    if (line.starts_with("Start:")) {
      if (!data_->start_ && !header_) data_->start_ = ParseStamp(line.substr(6));
      if (!header_) CountHeadLine();
      return;
    }
    if (line.starts_with("Stop:")) {
      if (const std::optional<std::tm> stop = ParseStamp(line.substr(5))) data_->stop_ = stop;
      return;
    }
    if (line.starts_with("Time\t") || line == "Time") {
      Header(line);
      return;
    }
    if (!header_) {
      CountHeadLine();
      return;
    }
    DataLine(line);
  }

  std::size_t PointCountSoFar() const { return data_->pointCount_ + pending_; }

  // Starts a part of the file: the lines after it are read under its fields.
  void Header(std::string_view line) {
    // The same header again changes nothing.
    if (header_ && line == lastHeader_) return;
    if (++headers_ > kMaxHeaders) {
      // A recording changes its columns by hand, a few times: this many is no recording, and
      // matching each header's columns would only take time. The lines so far are shown.
      stoppedAtHeader_ = true;
      failed_ = true;
      return;
    }
    lastHeader_.assign(line);
    std::vector<std::string_view> fields;
    while (true) {
      const std::size_t tab = line.find('\t');
      fields.push_back(line.substr(0, tab));
      if (tab == std::string_view::npos) break;
      line.remove_prefix(tab + 1);
    }
    if (fields.size() > 1 && fields.back().empty()) fields.pop_back();  // the recorder ends it in a tab
    std::size_t first = 1;
    bool extended = fields.size() >= 6;
    for (std::size_t k = 0; extended && k < kExtendedHeadings.size(); ++k)
      extended = Cp1251ToUtf8(fields[k + 1]) == kExtendedHeadings[k];
    std::vector<RecordedData::Column> named;
    if (extended) {
      for (std::size_t k = 0; k < kExtendedHeadings.size(); ++k)
        named.push_back({kExtendedHeadings[k], kExtendedFormats[k], -1, {}});
      first = 6;
    }
    const std::size_t firstValue = named.size();
    // The recorder writes at most 35 columns; a header of thousands would only take memory.
    if (fields.size() > kMaxColumns + 1) fields.resize(kMaxColumns + 1);
    for (std::size_t k = first; k < fields.size(); ++k)
      named.push_back({Cp1251ToUtf8(fields[k]), FieldFormat::Value, -1, {}});
    MapParams(std::span(named).subspan(firstValue));

    const std::vector<std::size_t> before = std::move(fieldColumn_);
    fieldColumn_.clear();
    taken_.assign(data_->columns_.size(), false);
    for (RecordedData::Column& c : named) fieldColumn_.push_back(ColumnFor(std::move(c)));
    covers_ = std::find(taken_.begin(), taken_.end(), false) == taken_.end();
    if (header_ && fieldColumn_ != before) {
      ++columnChanges_;
      ++trailingChanges_;
      columnMarks_.Add(static_cast<std::int64_t>(PointCountSoFar()), ChangeText(before));
    }
    if (!header_) pendingTime_.assign(EncodedColumn::kBlockPoints, 0);
    header_ = true;
  }

  // The column of a header's next field: the one an earlier part has for the same parameter, or
  // else for the same heading and format, or a new one.
  std::size_t ColumnFor(RecordedData::Column&& field) {
    auto& columns = data_->columns_;
    const auto take = [&](std::size_t k) {
      taken_[k] = true;
      return k;
    };
    if (field.param >= 0) {
      for (std::size_t k = 0; k < columns.size(); ++k)
        if (!taken_[k] && columns[k].format == field.format && columns[k].param == field.param) return take(k);
    }
    for (std::size_t k = 0; k < columns.size(); ++k) {
      RecordedData::Column& c = columns[k];
      if (taken_[k] || c.format != field.format || c.heading != field.heading) continue;
      if (field.param >= 0 && c.param >= 0) continue;  // another parameter of the same name
      if (c.param < 0) c.param = field.param;
      return take(k);
    }
    if (columns.size() == kMaxColumns) return kNoColumn;
    const std::size_t at = DisplayPlace(field);
    columns.push_back(std::move(field));
    taken_.push_back(true);
    const std::size_t k = columns.size() - 1;
    data_->order_.insert(data_->order_.begin() + static_cast<std::ptrdiff_t>(at), k);
    // The rows read so far, under other headers, lack it.
    const std::vector<Decimal> missing(EncodedColumn::kBlockPoints);
    for (std::size_t b = 0; b < data_->pointCount_ / EncodedColumn::kBlockPoints; ++b)
      columns[k].values.AppendBlock(missing);
    if (pending_ > 0) {
      std::vector<Decimal> wider(pending_ * columns.size());
      for (std::size_t i = 0; i < pending_; ++i)
        std::copy_n(pendingValues_.begin() + static_cast<std::ptrdiff_t>(i * k), k,
                    wider.begin() + static_cast<std::ptrdiff_t>(i * columns.size()));
      pendingValues_ = std::move(wider);
    }
    return k;
  }

  // Where a new column stands in the table: the extended block first, as the recorder writes it;
  // parameters in catalogue order, the recorder's; any other right after the value field before
  // it in its header, or last.
  std::size_t DisplayPlace(const RecordedData::Column& field) const {
    const auto& columns = data_->columns_;
    const auto& order = data_->order_;
    const bool value = field.format == FieldFormat::Value;
    if (value && field.param >= 0) {
      for (std::size_t i = 0; i < order.size(); ++i) {
        const RecordedData::Column& c = columns[order[i]];
        if (c.format == FieldFormat::Value && c.param > field.param) return i;
      }
      return order.size();
    }
    // Extended fields come first in a header, so the field before is of the same kind or none.
    const std::size_t previous = fieldColumn_.empty() ? kNoColumn : fieldColumn_.back();
    if (previous != kNoColumn && (columns[previous].format == FieldFormat::Value) == value)
      return static_cast<std::size_t>(std::find(order.begin(), order.end(), previous) - order.begin()) + 1;
    return value ? order.size() : 0;
  }

  // "Смена колонок: добавлены A, B; убраны C", from the columns of the part before; a text
  // longer than any label has room for is cut.
  std::string ChangeText(const std::vector<std::size_t>& before) const {
    const auto list = [&](const std::vector<std::size_t>& from, const std::vector<std::size_t>& other) {
      std::string names;
      for (std::size_t k : from) {
        if (names.size() > 4 * kMarkTextChars) break;
        if (k == kNoColumn || std::find(other.begin(), other.end(), k) != other.end()) continue;
        names += (names.empty() ? "" : ", ") + data_->columns_[k].heading;
      }
      return names;
    };
    const std::string added = list(fieldColumn_, before);
    const std::string removed = list(before, fieldColumn_);
    std::string text = kColumnsChangedText;
    if (!added.empty()) text += ": добавлены " + added;
    if (!removed.empty()) text += (added.empty() ? ": убраны " : "; убраны ") + removed;
    std::string cut = LimitText(text, kMarkTextChars);
    if (cut.size() < text.size()) cut += "…";
    return cut;
  }

  void MapParams(std::span<RecordedData::Column> columns) {
    // The recorder writes the used parameters in catalogue order: all 30 can only be the catalogue.
    if (columns.size() == kParamCount) {
      for (int k = 0; k < kParamCount; ++k) columns[static_cast<std::size_t>(k)].param = k;
      return;
    }
    std::array<bool, kParamCount> taken{};
    const auto take = [&](RecordedData::Column& c, auto nameOf) {
      for (int p = 0; p < kParamCount; ++p) {
        if (taken[static_cast<std::size_t>(p)] || nameOf(p) != c.heading) continue;
        taken[static_cast<std::size_t>(p)] = true;
        c.param = p;
        return true;
      }
      return false;
    };
    for (RecordedData::Column& c : columns) {
      if (!take(c, [&](int p) { return std::string_view(names_.ParamName[static_cast<std::size_t>(p)]); }))
        take(c, [](int p) { return std::string_view(DefaultParamName(p)); });
    }
  }

  void DataLine(std::string_view line) {
    const char* p = line.data();
    const char* end = p + line.size();
    const auto nextField = [&]() {
      const auto* tab = static_cast<const char*>(std::memchr(p, '\t', static_cast<std::size_t>(end - p)));
      const char* fieldEnd = tab ? tab : end;
      const std::string_view field(p, static_cast<std::size_t>(fieldEnd - p));
      p = tab ? tab + 1 : end + 1;  // past end: no field is left
      return field;
    };
    std::uint32_t time = 0;
    if (!ParseTime(nextField(), time)) {
      ++skipped_;
      return;
    }
    const auto& columns = data_->columns_;
    pendingValues_.resize((pending_ + 1) * columns.size());
    Decimal* row = pendingValues_.data() + pending_ * columns.size();
    // The columns of other parts are missing in this one.
    if (!covers_) std::fill_n(row, columns.size(), Decimal{});
    bool shortLine = false;
    for (const std::size_t k : fieldColumn_) {
      if (p > end) {
        if (k != kNoColumn) row[k] = Decimal{};
        shortLine |= k != kNoColumn;
        continue;
      }
      const std::string_view field = nextField();
      if (k == kNoColumn) continue;
      Decimal& d = row[k];
      switch (columns[k].format) {
        case FieldFormat::Value: d = ParseFileNumber(field); break;
        case FieldFormat::Hex2: d = ParseInteger(field, true); break;
        default: d = ParseInteger(field, false); break;
      }
      badValues_ += d.kind == Kind::Missing;
    }
    shortLines_ += shortLine;
    trailingChanges_ = 0;
    pendingTime_[pending_] = time;
    if (++pending_ == EncodedColumn::kBlockPoints) FlushBlock();
  }

  void FlushBlock() {
    if (pending_ == 0) return;
    auto times = std::make_unique<std::uint32_t[]>(pending_);
    std::copy_n(pendingTime_.begin(), pending_, times.get());
    data_->time_.push_back(std::move(times));
    const std::size_t count = data_->columns_.size();
    column_.resize(pending_);
    for (std::size_t k = 0; k < count; ++k) {
      for (std::size_t i = 0; i < pending_; ++i) column_[i] = pendingValues_[i * count + k];
      data_->columns_[k].values.AppendBlock(column_);
    }
    pendingValues_.clear();
    data_->pointCount_ += pending_;
    pending_ = 0;
  }

  const ParamNameSettings& names_;
  std::unique_ptr<RecordedData> data_;
  std::string carry_;
  bool skipping_ = false;
  bool sawBytes_ = false;
  bool header_ = false;
  bool failed_ = false;  // no more lines are read
  // The part being read: its header, each field's column, and whether it has every column.
  std::string lastHeader_;
  std::vector<std::size_t> fieldColumn_;
  std::vector<bool> taken_;
  bool covers_ = true;
  int headers_ = 0;
  bool stoppedAtHeader_ = false;
  int columnChanges_ = 0;
  int trailingChanges_ = 0;  // the changes after the last row read: they mark no row
  CommandMarks columnMarks_;
  int headLines_ = 0;
  int skipped_ = 0;
  int shortLines_ = 0;
  int badValues_ = 0;
  // The block being read, row by row; column_ gathers one column of it.
  std::vector<Decimal> pendingValues_;
  std::vector<Decimal> column_;
  std::vector<std::uint32_t> pendingTime_;
  std::size_t pending_ = 0;
};

namespace {

std::string NoMemoryText(const std::string& path) { return "Недостаточно памяти для загрузки файла " + path; }

// A regular file opened read-only; not open when the path names anything else. The open does
// not block, so a FIFO given by mistake cannot hang it; a regular file ignores the flag.
class ReadOnlyFile {
public:
  explicit ReadOnlyFile(const std::string& path)
      : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)) {
    struct stat st {};
    if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) {
      size_ = static_cast<std::uint64_t>(st.st_size);
    } else if (fd_ >= 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~ReadOnlyFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
  bool IsOpen() const { return fd_ >= 0; }
  int get() const { return fd_; }
  std::uint64_t Size() const { return size_; }

private:
  int fd_;
  std::uint64_t size_ = 0;
};

}  // namespace

DataFileLoad LoadDataBytes(std::string_view bytes, const std::string& path, const ParamNameSettings& names) {
  try {
    DataFileReader reader(path, names);
    reader.Feed(bytes);
    return reader.Finish();
  } catch (const std::bad_alloc&) {
    return DataFileLoad{nullptr, NoMemoryText(path), false};
  }
}

DataFileLoad LoadDataFile(const std::string& path, const ParamNameSettings& names, const LoadProgress& progress) {
  const ReadOnlyFile fd(path);
  if (!fd.IsOpen()) return DataFileLoad{nullptr, "Не удалось открыть файл " + path, false};
  const std::uint64_t total = fd.Size();
  try {
    DataFileReader reader(path, names);
    const auto buffer = std::make_unique<char[]>(kChunkBytes);
    std::uint64_t done = 0;
    while (true) {
      const ssize_t got = ::read(fd.get(), buffer.get(), kChunkBytes);
      if (got < 0) {
        if (errno == EINTR) continue;
        return DataFileLoad{nullptr, "Не удалось прочитать файл " + path, false};
      }
      if (got == 0) break;
      done += static_cast<std::uint64_t>(got);
      const bool more = reader.Feed(std::string_view(buffer.get(), static_cast<std::size_t>(got)));
      if (progress && !progress(done, std::max(done, total))) return DataFileLoad{nullptr, "", true};
      if (!more) break;
      if (reader.Skipping()) {
        // A hole in a sparse file reads as NUL bytes, which never end the line being skipped:
        // go on at the next data, or stop when there is none.
        const off_t next = ::lseek(fd.get(), static_cast<off_t>(done), SEEK_DATA);
        if (next < 0 && errno == ENXIO) break;
        if (next > static_cast<off_t>(done)) done = static_cast<std::uint64_t>(next);
      }
    }
    return reader.Finish();
  } catch (const std::bad_alloc&) {
    return DataFileLoad{nullptr, NoMemoryText(path), false};
  }
}

// --- Command marks

namespace {

constexpr const char* kResetText = "Очищены накопленные данные";
constexpr const char* kMonitoringOnText = "Мониторинг запущен";
constexpr const char* kMonitoringOffText = "Мониторинг остановлен";
// The log stamps an entry with the last sample's time, up to a sample period before the command.
constexpr std::int64_t kStampTolerance = 2;
constexpr std::uintmax_t kMaxLogBytes = 64ull * 1024 * 1024;

struct LogEntry {
  std::int64_t stamp = 0;
  std::uint32_t counter = 0;
  std::string text;  // UTF-8
};

// "dd.mm.yyyy HH:MM:SS Счетчик времени=N; text" in code page 1251.
std::optional<LogEntry> ParseLogEntry(std::string_view line) {
  static const std::string counterLabel = Utf8ToCp1251(" Счетчик времени=");
  const std::optional<std::tm> stamp = ParseStamp(line);
  if (!stamp || !line.substr(19).starts_with(counterLabel)) return std::nullopt;
  line.remove_prefix(19 + counterLabel.size());
  const std::size_t semicolon = line.find(';');
  std::uint32_t counter = 0;
  if (semicolon == std::string_view::npos || !ParseTime(line.substr(0, semicolon), counter)) return std::nullopt;
  line.remove_prefix(semicolon + 1);
  if (line.starts_with(' ')) line.remove_prefix(1);
  return LogEntry{StampSeconds(*stamp), counter, Cp1251ToUtf8(line)};
}

std::vector<std::string_view> SplitLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  while (!bytes.empty()) {
    std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  return lines;
}

bool IsCommandLog(std::string_view bytes) {
  for (std::string_view line : SplitLines(bytes.substr(0, 4096)))
    if (!TrimBlanks(line).empty()) return line == "*** New Log Session ***";
  return false;
}

std::optional<std::string> ReadSmallFile(const std::string& path) {
  const ReadOnlyFile fd(path);
  if (!fd.IsOpen() || fd.Size() > kMaxLogBytes) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  while (bytes.size() <= kMaxLogBytes) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
}

}  // namespace

CommandMarks MarksFromLog(std::string_view logBytes, const RecordedData& data) {
  CommandMarks marks;
  if (!data.StartStamp()) return marks;
  const std::int64_t from = StampSeconds(*data.StartStamp()) - kStampTolerance;
  const std::int64_t to = data.StopStamp() ? StampSeconds(*data.StopStamp()) + kStampTolerance
                                           : std::numeric_limits<std::int64_t>::max();
  std::vector<LogEntry> entries;
  for (std::string_view line : SplitLines(logBytes)) {
    std::optional<LogEntry> e = ParseLogEntry(line);
    if (e && e->stamp >= from && e->stamp <= to) entries.push_back(std::move(*e));
  }

  // Rows are written only while monitoring; the live program marks nothing while it is off. It
  // was on at the start unless the first switch in the recording turns it on.
  bool monitoring = true;
  for (const LogEntry& e : entries) {
    if (e.text == kMonitoringOnText || e.text == kMonitoringOffText) {
      monitoring = e.text == kMonitoringOffText;
      break;
    }
  }
  const std::size_t rows = static_cast<std::size_t>(data.PointCount());
  const auto time = [&](std::size_t j) { return data.TimeAt(j); };
  // A row where the counter started again: after a reset, or monitoring started on an empty history.
  const auto restartAt = [&](std::size_t j) { return j == 0 ? time(0) == 0 : time(j) <= time(j - 1); };

  std::size_t next = 0;        // rows before it were sampled before the entry at hand
  bool atRestart = false;      // next is a restart row not sampled yet as of restartStamp
  std::int64_t restartStamp = 0;
  for (const LogEntry& e : entries) {
    if (e.text == kMonitoringOffText) {
      monitoring = false;
      continue;
    }
    const bool started = e.text == kMonitoringOnText;
    if (started) monitoring = true;
    if (!monitoring) continue;
    const bool reset = e.text == kResetText;
    std::size_t j = next;
    if (atRestart && (started || e.stamp <= restartStamp)) {
      // Still before the restart row's sample: the counter says nothing, the stamp does.
      restartStamp = std::max(restartStamp, e.stamp);
    } else {
      if (atRestart) {
        atRestart = false;
        j = std::min(next + 1, rows);  // the restart row has been sampled
      }
      if (reset) {
        while (j < rows && !restartAt(j)) ++j;
        atRestart = true;
        restartStamp = e.stamp;
      } else if (started) {
        while (j < rows && time(j) <= e.counter && !restartAt(j)) ++j;
        if (j < rows && restartAt(j) && time(j) <= e.counter) {
          atRestart = true;
          restartStamp = e.stamp;
        }
      } else {
        // The first row sampled after the command: its counter is past the entry's, unless a
        // restart came first.
        while (j < rows && time(j) <= e.counter && !(j > 0 && restartAt(j))) ++j;
      }
    }
    next = j;
    if (j >= rows) continue;  // after the last row
    marks.Add(static_cast<std::int64_t>(j), e.text);
  }
  return marks;
}

CommandMarks LoadMarksBeside(const std::string& dataPath, const RecordedData& data) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path folder = fs::path(dataPath).parent_path();
  if (folder.empty()) folder = ".";
  std::vector<fs::path> candidates;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string ext = it->path().extension().string();
    for (char& c : ext) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (ext != ".txt" && ext != ".log") continue;
    std::error_code typeError;
    if (!it->is_regular_file(typeError) || it->file_size(typeError) > kMaxLogBytes || typeError) continue;
    candidates.push_back(it->path());
  }
  std::sort(candidates.begin(), candidates.end());
  CommandMarks best;
  for (const fs::path& p : candidates) {
    const std::optional<std::string> bytes = ReadSmallFile(p.string());
    if (!bytes || !IsCommandLog(*bytes)) continue;
    CommandMarks marks = MarksFromLog(*bytes, data);
    if (marks.All().size() > best.All().size()) best = std::move(marks);
  }
  return best;
}

}  // namespace kolvat
