// The data file loader over arbitrary bytes: it must never crash, every cell of every row reads
// as valid UTF-8 or ASCII within the buffer, every value is a double, and the marks of the file's
// column changes and of the log beside it (the same bytes read as a command log) lie inside the
// rows in order.

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/doc/command_log_marks.h"
#include "core/doc/data_file_reader.h"
#include "tests/fuzz/fuzz_support.h"

using namespace kolvat;
using fuzz::IsUtf8;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ParamNameSettings names;
  names.ParamName[3] = "A";
  const DataFileLoad load = LoadDataBytes(bytes, "fuzz.txt", names);
  FUZZ_CHECK((load.data == nullptr) != load.error.empty());
  if (!load.data) return 0;
  const RecordedData& rec = *load.data;
  FUZZ_CHECK(IsUtf8(rec.Remarks()));
  const std::vector<TableColumn> columns = rec.TableColumns();
  FUZZ_CHECK(!columns.empty() && columns[0].heading == "Time");
  for (const TableColumn& c : columns) FUZZ_CHECK(IsUtf8(c.heading));
  char cell[64];
  for (std::int64_t row = 0; row < rec.PointCount(); ++row) {
    for (const TableColumn& c : columns) {
      const std::size_t n = rec.CellTextInto(cell, row, c.key);
      FUZZ_CHECK(n < sizeof cell);
      FUZZ_CHECK(IsUtf8(std::string_view(cell, n)));
    }
  }
  for (int p = 0; p < kParamCount; ++p) {
    const ValueAt values = rec.ParamValues(p);
    FUZZ_CHECK(static_cast<bool>(values) == (rec.ColumnOfParam(p) >= 0));
    for (std::int64_t row = 0; values && row < rec.PointCount(); ++row) (void)values(row);
  }
  // The file's own marks (where its columns change) and the log's, each in order inside the rows.
  const auto inOrder = [&](const CommandMarks& marks) {
    std::int64_t last = 0;
    for (const CommandMark& m : marks.All()) {
      FUZZ_CHECK(m.point >= last && m.point < rec.PointCount());
      FUZZ_CHECK(IsUtf8(m.text));
      last = m.point;
    }
  };
  inOrder(rec.Marks());
  inOrder(MarksFromLog(bytes, rec));
  return 0;
}
