/*
 * Adapts the document's acquisition history to the history-source interface that the data table
 * and the graph view read. Almost every query forwards to the document. HistoryValues builds a
 * per-graph value reader that captures the history by reference, so a reader must not outlive the
 * history it reads. Table cells are written into the caller's buffer by row and column key:
 * kTimeKey for the time, otherwise a catalogue parameter index.
 */
#include "core/doc/live_history.h"

#include <filesystem>

#include "core/doc/catalogue.h"
#include "core/doc/kolvat_doc.h"
#include "core/doc/table_settings.h"

namespace kolvat {

ValueAt HistoryValues(const PointHistory& history, int param) {
  // The kinds most graphs show read their field straight, without asking the catalogue at every
  // point: a full pass reads a few points of every pixel column of every graph.
  if (IsParamIndex(param)) {
    // s is the parameter's position within its kind, used to index the point's Temperature or
    // Analogue array.
    const auto s = static_cast<std::size_t>(KindSubIndex(param));
    switch (KindInfoOf(param).kind) {
      case ParamKind::Temperature:
        return [&history, s](std::int64_t i) {
          return static_cast<double>(history.At(static_cast<std::size_t>(i)).Temperature[s]);
        };
      case ParamKind::Analogue:
        return [&history, s](std::int64_t i) {
          return static_cast<double>(history.At(static_cast<std::size_t>(i)).Analogue[s]);
        };
      // Other kinds fall through to the general catalogue reader below.
      default: break;
    }
  }
  // This fallback calls PointValue at every point; an index outside the catalogue reads -1.
  return [&history, param](std::int64_t i) {
    return static_cast<double>(PointValue(param, history.At(static_cast<std::size_t>(i))));
  };
}

std::int64_t LiveHistory::PointCount() const { return static_cast<std::int64_t>(doc_.HistorySize()); }

std::vector<TableColumn> LiveHistory::TableColumns() const {
  // The time column always leads. The rest follow TableColumnParams' order, each keyed by its
  // parameter index and titled with that parameter's long name.
  std::vector<TableColumn> columns{{kTimeHeading, kTimeKey}};
  for (int p : TableColumnParams(doc_.Columns))
    columns.push_back({doc_.Names.ParamName[static_cast<std::size_t>(p)], p});
  return columns;
}

std::size_t LiveHistory::CellTextInto(std::span<char> out, std::int64_t row, int key) const {
  // The history is cleared a moment before the table's rows are: a row without its point is empty.
  if (row < 0 || static_cast<std::size_t>(row) >= doc_.HistorySize() || out.empty()) return 0;
  const HistoryPoint& point = doc_.PointAt(static_cast<std::size_t>(row));
  if (key == kTimeKey) return TableTimeTextInto(out, point.Time);
  // A key that is neither the time nor a catalogue parameter gives an empty cell.
  if (!IsParamIndex(key)) return 0;
  return TableValueTextInto(out, key, point);
}

ValueAt LiveHistory::ParamValues(int param) const { return HistoryValues(doc_.Points(), param); }

std::string LiveHistory::ParamName(int param) const {
  return IsParamIndex(param) ? doc_.Names.ParamName[static_cast<std::size_t>(param)] : std::string();
}

const CommandMarks& LiveHistory::Marks() const { return doc_.Marks(); }

const CommandMarks& LiveHistory::AlarmMarks() const { return doc_.AlarmMarks(); }

int LiveHistory::SampleDivisor() const { return doc_.SampleDivisor; }

std::optional<TimeOfDay> LiveHistory::TimeOfDayAt(std::int64_t i) const {
  if (i < 0 || static_cast<std::size_t>(i) >= doc_.HistorySize()) return std::nullopt;
  const HistoryPoint& p = doc_.PointAt(static_cast<std::size_t>(i));
  return TimeOfDay{p.Hour, p.Minute, p.Second};
}

std::string LiveHistory::Origin() const {
  // When recording is off or no file is named, the live label is shown. Otherwise only the
  // file-name part is shown, so a path ending in "run.dat" gives "run.dat".
  if (doc_.RecordingOn == 0 || doc_.DataFileName.empty()) return kLiveOrigin;
  return std::filesystem::path(doc_.DataFileName).filename().string();
}

// Only the stored value 1 means follow; any other number does not.
bool LiveHistory::FollowsNewest() const { return doc_.KeepEndVisible == 1; }

}  // namespace kolvat
