#pragma once

#include "core/doc/history_source.h"
#include "core/doc/point_history.h"

namespace kolvat {

class CKolvatDoc;

// The values graph `param` draws from the history: the catalogue's point value (an index outside
// the catalogue gives -1).
ValueAt HistoryValues(const PointHistory& history, int param);

// The document's acquisition history as the data table and the graph view read it: the columns
// of the column settings named by the parameter names, the catalogue's values and the commands
// marked while monitoring.
// What a picture of the live history says it shows when no data file records it.
inline constexpr const char* kLiveOrigin = "запись";

class LiveHistory final : public HistorySource {
public:
  // The key of the "Time" column; the other columns' keys are their catalogue parameters.
  static constexpr int kTimeKey = -1;

  explicit LiveHistory(const CKolvatDoc& doc) : doc_(doc) {}

  std::int64_t PointCount() const override;
  std::vector<TableColumn> TableColumns() const override;
  std::size_t CellTextInto(std::span<char> out, std::int64_t row, int key) const override;
  ValueAt ParamValues(int param) const override;
  std::string ParamName(int param) const override;
  const CommandMarks& Marks() const override;
  const CommandMarks& AlarmMarks() const override;
  int SampleDivisor() const override;
  std::optional<TimeOfDay> TimeOfDayAt(std::int64_t i) const override;
  // The data file's name while the points are recorded to it, kLiveOrigin otherwise.
  std::string Origin() const override;
  bool FollowsNewest() const override;

private:
  const CKolvatDoc& doc_;
};

}  // namespace kolvat
