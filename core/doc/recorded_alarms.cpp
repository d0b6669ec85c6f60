/*
 * Replays a data file's alarm and signal words through an AlarmWatch to rebuild the alarm journal
 * and the marks of raised alarms. Each row holding both words feeds the watch; rows lacking them
 * set a gap flag, so the next full row's edges carry the gap note. Each edge is described by
 * AlarmSources with the row's regime and the input's recorded value. An event gets a time of day
 * when the file has a start stamp. A file without either word column gives an empty result.
 */
#include "core/doc/recorded_alarms.h"

#include <cmath>
#include <cstdint>
#include <ctime>
#include <optional>
#include <utility>

namespace kolvat {

namespace {

// The whole number a column holds at a row, if it holds one in 0 .. 0xFFFF.
std::optional<int> WordAt(const RecordedData::Column* column, std::size_t row) {
  if (column == nullptr) return std::nullopt;
  const double v = column->values.Value(row);
  // Rejects NaN, infinities, negatives, values above 0xFFFF and fractions. So 12.5 and 70000 give
  // nullopt, while 65535 gives 65535.
  if (!std::isfinite(v) || v < 0 || v > 0xFFFF || v != std::floor(v)) return std::nullopt;
  return static_cast<int>(v);
}

}  // namespace

RecordedAlarms AlarmsOfRecording(const RecordedData& data, const AlarmSources& sources) {
  RecordedAlarms out;
  const RecordedData::Column* alarms = data.ColumnNamed("Авар(h)");
  const RecordedData::Column* signals = data.ColumnNamed("Сигн(h)");
  const RecordedData::Column* regimes = data.ColumnNamed("Режим");
  if (alarms == nullptr || signals == nullptr) return out;

  // The file's "Start:" line gives the time of day: the first row's, the rest by the time counter
  // (seconds of the program's timer).
  std::optional<std::time_t> start;
  if (data.StartStamp() && data.PointCount() > 0) {
    std::tm stamp = *data.StartStamp();
    // -1 lets mktime decide daylight saving. If the conversion fails, start stays empty and events
    // get no time of day.
    stamp.tm_isdst = -1;
    if (const std::time_t t = std::mktime(&stamp); t != static_cast<std::time_t>(-1)) start = t;
  }
  AlarmWatch watch;
  bool gap = false;
  const auto rows = static_cast<std::size_t>(data.PointCount());
  for (std::size_t row = 0; row < rows; ++row) {
    const std::optional<int> a = WordAt(alarms, row), s = WordAt(signals, row);
    if (!a || !s) {
      // A gap is recorded only once the watch holds words. Rows lacking words before the first
      // full row are not a gap; that first row is noted kFoundAtStart.
      gap = watch.Known();
      continue;
    }
    const char* note = !watch.Known() ? kFoundAtStart : gap ? kAfterGap : "";
    gap = false;
    const std::vector<AlarmEdge> edges = watch.Next(static_cast<std::uint16_t>(*a), static_cast<std::uint16_t>(*s));
    if (edges.empty()) continue;
    // A missing or invalid regime word gives -1.
    const int regime = WordAt(regimes, row).value_or(-1);
    for (const AlarmEdge& edge : edges) {
      const ValueAt values = data.ParamValues(CatalogueIndexOfInput(edge.input));
      const std::optional<float> value =
          values ? std::optional<float>(static_cast<float>(values(static_cast<std::int64_t>(row)))) : std::nullopt;
      AlarmEvent event = sources.Describe(edge, regime, value);
      event.point = static_cast<std::int64_t>(row);
      event.timeCounter = data.TimeAt(row);
      event.note = note;
      if (start)
        event.time = *start + static_cast<std::time_t>(data.TimeAt(row)) - static_cast<std::time_t>(data.TimeAt(0));
      // Only raised alarms become marks; signals and cleared alarms go to the journal only.
      if (edge.kind == AlarmKind::Alarm && edge.raised) out.marks.Add(event.point, AlarmEventText(event));
      out.journal.Add(std::move(event));
    }
  }
  return out;
}

}  // namespace kolvat
