#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/doc/catalogue.h"
#include "core/doc/command_marks.h"
#include "core/doc/encoded_column.h"
#include "core/doc/history_source.h"

namespace kolvat {

// How the cells of a column are written in the file, and so shown.
enum class FieldFormat : std::uint8_t {
  Value,     // "%8.4g" of a parameter (or of a column nobody knows)
  Decimal1,  // "%1d": regime number, start flag
  Decimal5,  // "%05d": regime time
  Hex2,      // "%02x": alarm and signal bits
};

// A data file the program recorded, loaded whole (by DataFileReader) for viewing with the same
// table and graphs as the live history. A file whose columns changed while it was recorded holds
// a header line before each part with other columns. Every column of any part is a column here,
// missing in the rows of the parts whose header lacks it; a column found in several parts (the
// same parameter, or the same heading and format) is one column.
class RecordedData final : public HistorySource {
public:
  struct Column {
    std::string heading;  // UTF-8
    FieldFormat format = FieldFormat::Value;
    int param = -1;  // the catalogue parameter it holds, -1 none
    EncodedColumn values;
  };

  std::int64_t PointCount() const override { return static_cast<std::int64_t>(pointCount_); }
  std::vector<TableColumn> TableColumns() const override;
  std::size_t CellTextInto(std::span<char> out, std::int64_t row, int key) const override;
  ValueAt ParamValues(int param) const override;
  std::string ParamName(int param) const override;
  const CommandMarks& Marks() const override { return marks_; }
  int SampleDivisor() const override { return 1; }
  // The file's name.
  std::string Origin() const override;
  // The time of day of a row: the file's "Start:" line plus the time counter since the first row;
  // none without that line.
  std::optional<TimeOfDay> TimeOfDayAt(std::int64_t i) const override;

  int ColumnOfParam(int param) const;
  // The column with this heading (UTF-8), or null.
  const Column* ColumnNamed(std::string_view heading) const;
  // The raised alarms rebuilt from the file's alarm column, drawn in their own colour.
  const CommandMarks& AlarmMarks() const override { return alarmMarks_; }
  void SetAlarmMarks(CommandMarks marks) { alarmMarks_ = std::move(marks); }
  // The marks of a command log, shown with the file's own marks of the rows where its columns
  // change (kColumnsChangedText).
  void AddLogMarks(const CommandMarks& logMarks);

  const std::string& Path() const { return path_; }
  const std::optional<std::tm>& StartStamp() const { return start_; }
  const std::optional<std::tm>& StopStamp() const { return stop_; }
  std::uint32_t TimeAt(std::size_t row) const;
  std::size_t BytesHeld() const;
  // What was not shown or was odd, for the viewer's status line; "" when every line was good.
  const std::string& Remarks() const { return remarks_; }

private:
  friend class DataFileReader;
  std::string path_;
  std::optional<std::tm> start_;
  std::optional<std::tm> stop_;
  std::vector<std::unique_ptr<std::uint32_t[]>> time_;  // blocks of kBlockPoints
  std::vector<Column> columns_;                         // after "Time"; key k is columns_[k - 1]
  std::vector<std::size_t> order_;                      // the table's order of columns_: the file's order, merged
  std::size_t pointCount_ = 0;
  CommandMarks marks_;
  CommandMarks alarmMarks_;
  std::string remarks_;
};

// The mark at the first row under a header whose columns differ from the one before, followed
// by what changed: "Смена колонок: добавлены A, B; убраны C".
inline constexpr const char* kColumnsChangedText = "Смена колонок";

}  // namespace kolvat
