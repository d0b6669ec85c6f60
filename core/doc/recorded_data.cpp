/*
 * Implements the history-source view of a loaded data file: columns of encoded values, a time
 * counter per row kept in blocks, an optional start stamp, and command marks. Table keys are 0 for
 * the time and k+1 for column k, listed in order_. Graphs find a catalogue parameter through the
 * first column carrying it.
 */
#include "core/doc/recorded_data.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <utility>

#include "core/doc/table_settings.h"
#include "core/text/format.h"
#include "core/text/numeric.h"

namespace kolvat {

std::string RecordedData::Origin() const { return std::filesystem::path(path_).filename().string(); }

std::vector<TableColumn> RecordedData::TableColumns() const {
  std::vector<TableColumn> columns{{kTimeHeading, 0}};
  for (std::size_t k : order_) columns.push_back({columns_[k].heading, static_cast<int>(k + 1)});
  return columns;
}

std::uint32_t RecordedData::TimeAt(std::size_t row) const {
  // Rows past the end read 0.
  if (row >= pointCount_) return 0;
  return time_[row / EncodedColumn::kBlockPoints][row % EncodedColumn::kBlockPoints];
}

std::optional<TimeOfDay> RecordedData::TimeOfDayAt(std::int64_t i) const {
  if (!start_ || i < 0 || static_cast<std::uint64_t>(i) >= pointCount_) return std::nullopt;
  constexpr std::int64_t kDay = 24 * 60 * 60;
  const std::int64_t since =
      static_cast<std::int64_t>(TimeAt(static_cast<std::size_t>(i))) - static_cast<std::int64_t>(TimeAt(0));
  const std::int64_t start = std::int64_t{start_->tm_hour} * 3600 + start_->tm_min * 60 + start_->tm_sec;
  // The double modulo keeps the result in 0..86399 even for a negative offset. A start of 23:59:30
  // plus 45 s gives 86415 % 86400 = 15, which is 00:00:15.
  const std::int64_t s = ((start + since) % kDay + kDay) % kDay;
  return TimeOfDay{static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60), static_cast<int>(s % 60)};
}

std::size_t RecordedData::CellTextInto(std::span<char> out, std::int64_t row, int key) const {
  if (out.empty() || row < 0 || static_cast<std::uint64_t>(row) >= pointCount_) return 0;
  const auto r = static_cast<std::size_t>(row);
  if (key == 0) return TableTimeTextInto(out, TimeAt(r));
  // A key of columns_.size() is still valid: it is the last column, because keys are offset by
  // one.
  if (key < 0 || static_cast<std::size_t>(key) > columns_.size()) return 0;
  const Column& c = columns_[static_cast<std::size_t>(key - 1)];
  // A missing value leaves the cell empty rather than printing 0.
  if (c.values.IsMissing(r)) return 0;
  const double v = c.values.Value(r);
  if (c.format == FieldFormat::Value) return FormatValueInto(out, v);
  // Fixed formats print the whole part only, with 0 when the value cannot be truncated.
  const auto whole = TruncOr<std::int64_t>(v, 0);
  int n = 0;
  switch (c.format) {
    case FieldFormat::Decimal1: n = std::snprintf(out.data(), out.size(), "%1d", static_cast<int>(whole)); break;
    case FieldFormat::Decimal5: n = std::snprintf(out.data(), out.size(), "%05d", static_cast<int>(whole)); break;
    // Any other format prints lowercase hex of at least two digits, so 10 gives "0a".
    default: n = std::snprintf(out.data(), out.size(), "%02x", static_cast<unsigned>(whole)); break;
  }
  if (n < 0) return 0;
  // The returned length is clamped to what fit in out, excluding the terminator.
  return std::min(static_cast<std::size_t>(n), out.size() - 1);
}

int RecordedData::ColumnOfParam(int param) const {
  if (!IsParamIndex(param)) return -1;
  for (std::size_t k = 0; k < columns_.size(); ++k)
    if (columns_[k].param == param) return static_cast<int>(k);
  return -1;
}

const RecordedData::Column* RecordedData::ColumnNamed(std::string_view heading) const {
  for (const Column& c : columns_)
    if (c.heading == heading) return &c;
  return nullptr;
}

ValueAt RecordedData::ParamValues(int param) const {
  const int k = ColumnOfParam(param);
  if (k < 0) return {};
  const EncodedColumn* values = &columns_[static_cast<std::size_t>(k)].values;
  // The graphs draw single-precision values, as the live graphs do: the graph view's block
  // extremes then hold them exactly. A number beyond the float range stays as it is.
  return [values](std::int64_t i) {
    // The reader keeps a pointer into columns_, so it stays valid only while columns_ is not
    // reallocated or destroyed. A negative index reads NaN.
    if (i < 0) return std::numeric_limits<double>::quiet_NaN();
    const double v = values->Value(static_cast<std::size_t>(i));
    // 0.1 becomes the nearest float, while a value such as 1e40, beyond the float range, keeps its
    // double value.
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
    // This is a two-way merge by point. At an equal point the log mark is added before the row's
    // own mark, because own marks advance only while strictly earlier: an own mark at 5 and a
    // logged one at 5 give logged, then own.
    for (; next != own.end() && next->point < m.point; ++next) merged.Add(next->point, next->text);
    merged.Add(m.point, m.text);
  }
  for (; next != own.end(); ++next) merged.Add(next->point, next->text);
  marks_ = std::move(merged);
}

std::size_t RecordedData::BytesHeld() const {
  // Containers count by capacity, while the time blocks are counted by the points held.
  std::size_t bytes = time_.capacity() * sizeof(time_[0]) + columns_.capacity() * sizeof(Column);
  bytes += order_.capacity() * sizeof(order_[0]);
  bytes += pointCount_ * sizeof(std::uint32_t);
  for (const Column& c : columns_) bytes += c.values.BytesHeld();
  return bytes;
}

}  // namespace kolvat
