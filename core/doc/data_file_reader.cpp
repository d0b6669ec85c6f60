#include "core/doc/data_file_reader.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>
#include <span>
#include <utility>
#include <vector>

#include "core/doc/catalogue.h"
#include "core/platform/read_only_file.h"
#include "core/text/ascii.h"
#include "core/text/cp1251.h"
#include "core/text/format.h"
#include "core/text/parse.h"

namespace kolvat {

std::optional<std::tm> ParseStamp(std::string_view text) {
  text = TrimSpaces(text);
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
  const std::string_view t = TrimSpaces(text);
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

namespace {

using Decimal = ExactDecimal;
using Kind = Decimal::Kind;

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

std::string NotDataFileText(const std::string& path) { return "Файл " + path + " не является файлом данных"; }

}  // namespace

// Takes the file's bytes in pieces of any size, splits them into lines and fills the data: the
// header of each part maps its fields to columns, each data line is parsed into a block of rows
// that goes to the columns' EncodedColumn once full, and whatever was odd ends in the remarks.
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
        case FieldFormat::Hex2: d = ParseFileInteger(field, true); break;
        default: d = ParseFileInteger(field, false); break;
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

}  // namespace kolvat
