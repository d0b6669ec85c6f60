#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/doc/catalogue.h"
#include "core/doc/command_marks.h"
#include "core/doc/display_settings.h"
#include "core/doc/history_source.h"

// A data file the program recorded, loaded whole for viewing with the same table and graphs as
// the live history.
namespace kolvat {

// How the cells of a column are written in the file, and so shown.
enum class FieldFormat : std::uint8_t {
  Value,      // "%8.4g" of a parameter (or of a column nobody knows)
  Decimal1,   // "%1d": regime number, start flag
  Decimal5,   // "%05d": regime time
  Hex2,       // "%02x": alarm and signal bits
};

// One column's numbers in blocks of kBlockPoints. Each block keeps the narrowest exact code that
// fits it: offsets from a base in a common power of ten, or the doubles themselves.
class EncodedColumn {
public:
  static constexpr std::size_t kBlockPoints = 1000;

  // A number as the file gives it: value = mantissa * 10^power exactly, or one of the others.
  struct Decimal {
    enum class Kind : std::uint8_t { Number, Missing, NaN, NegNaN, Inf, NegInf, NegZero, Other };
    std::int64_t mantissa = 0;  // Other: the bits of the double itself
    std::int32_t power = 0;
    Kind kind = Kind::Missing;
  };

  // Appends one block (at most kBlockPoints values; only the last block may hold fewer).
  void AppendBlock(std::span<const Decimal> values);
  std::size_t Size() const { return size_; }
  // NaN for a missing value (see IsMissing); row must be below Size().
  double Value(std::size_t row) const;
  bool IsMissing(std::size_t row) const;
  std::size_t BytesHeld() const;
  // Bytes per value of each block's code (1, 2, 4 or 8), for tests of the encoding.
  std::vector<int> BlockWidths() const;

private:
  struct Block {
    std::int64_t base = 0;
    std::int8_t power = 0;
    std::uint8_t width = 0;  // 1, 2 or 4: offsets; 8: doubles
    std::unique_ptr<std::uint8_t[]> bytes;
  };
  std::uint64_t Code(const Block& b, std::size_t i) const;
  std::vector<Block> blocks_;
  std::size_t size_ = 0;
};

// The decimal the recorder's text stands for; a comma serves as the decimal point. Blanks around
// it are allowed; anything else is Kind::Missing.
EncodedColumn::Decimal ParseFileNumber(std::string_view text);

// A file whose columns changed while it was recorded holds a header line before each part with
// other columns. Every column of any part is a column here, missing in the rows of the parts
// whose header lacks it; a column found in several parts (the same parameter, or the same heading
// and format) is one column.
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

  int ColumnOfParam(int param) const;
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
  std::vector<Column> columns_;  // after "Time"; key k is columns_[k - 1]
  std::vector<std::size_t> order_;  // the table's order of columns_: the file's order, merged
  std::size_t pointCount_ = 0;
  CommandMarks marks_;
  std::string remarks_;
};

// The mark at the first row under a header whose columns differ from the one before, followed
// by what changed: "Смена колонок: добавлены A, B; убраны C".
inline constexpr const char* kColumnsChangedText = "Смена колонок";

struct DataFileLoad {
  std::unique_ptr<RecordedData> data;
  std::string error;  // UTF-8, for a message box; "" on success and on cancel
  bool cancelled = false;
};

// Called every few megabytes with the bytes read so far and the file's size; false cancels.
using LoadProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// Reads the file read-only on the caller's thread, touching nothing shared. names are the
// parameter names in use, to find the parameter of each column.
DataFileLoad LoadDataFile(const std::string& path, const ParamNameSettings& names, const LoadProgress& progress);
// The same over bytes already in memory; path only names them.
DataFileLoad LoadDataBytes(std::string_view bytes, const std::string& path, const ParamNameSettings& names);

// The command marks of a command log's entries made during the recording, each at the row the
// live program would have marked.
CommandMarks MarksFromLog(std::string_view logBytes, const RecordedData& data);
// The marks of the command log beside the data file (same folder) that gives the most of them.
CommandMarks LoadMarksBeside(const std::string& dataPath, const RecordedData& data);

}  // namespace kolvat
