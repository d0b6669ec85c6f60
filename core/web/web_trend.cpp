/*
 * Builds the JSON the web view's trend page fetches, from a copy of the point history kept on the
 * server side. The tick hands points over through a small inbox guarded by inboxMutex_. Each
 * server call holds work_ and drains that inbox into points_, first clearing the copy and every
 * parameter's block extremes if a reset was asked. ColumnsOf picks the points of the asked range
 * and how many columns to draw. Json then asks each graph's BlockExtremes for the lowest and
 * highest value within each column.
 */
#include "core/web/web_trend.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "core/text/format.h"

namespace kolvat {

namespace {

constexpr std::uint32_t kHourSeconds = 3600;
constexpr std::uint32_t kDaySeconds = 24 * kHourSeconds;

// A value as short as the page needs: four significant digits, as the table shows them.
void AppendNumber(std::string& out, double v) {
  // JSON has no NaN or infinity, so these become null; Json passes NaN on purpose for a column
  // with no value.
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  // to_chars: the same text in every locale (snprintf would write a comma in some).
  std::array<char, 32> text{};
  // General format with precision 4 gives, for example, 1234.5678 as "1235" and 0.000123456 as
  // "0.0001235"; 32 characters hold any such result.
  const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), v, std::chars_format::general, 4);
  if (error != std::errc()) {
    out += "null";
    return;
  }
  out.append(text.data(), end);
}

// Zero-padded time of day; a point at 7, 5 and 3 gives "07:05:03".
std::string PointClock(const HistoryPoint& p) {
  return Format("%02u:%02u:%02u", static_cast<unsigned>(p.Hour), static_cast<unsigned>(p.Minute),
                static_cast<unsigned>(p.Second));
}

const char* RangeName(TrendRange r) {
  switch (r) {
    case TrendRange::Hour: return "hour";
    case TrendRange::Day: return "day";
    case TrendRange::All: return "all";
  }
  // Reached only by a value outside the three enumerators, which then reads as "all".
  return "all";
}

}  // namespace

TrendColumns ColumnsOf(const PointHistory& points, TrendRange range, int width) {
  const auto n = static_cast<std::int64_t>(points.Size());
  TrendColumns out;
  out.last = n;
  // An empty history gives first = last = 0 and no columns, so Begin, which divides by columns, is
  // never called.
  if (n == 0) return out;
  if (range != TrendRange::All) {
    const std::uint32_t span = range == TrendRange::Hour ? kHourSeconds : kDaySeconds;
    const std::uint32_t end = points.At(static_cast<std::size_t>(n - 1)).Time;
    // Clamped at 0 so that a history shorter than the span does not wrap the unsigned subtraction.
    const std::uint32_t from = end > span ? end - span : 0;
    // The first point not older than the span; times grow along the history.
    std::int64_t lo = 0, hi = n - 1;
    // Lower-bound search for the first index whose Time is at least from. The last point always
    // qualifies, since its Time is end, so lo stops at n - 1 at most. For example, with end 5000
    // and the hour range, from is 1400.
    while (lo < hi) {
      const std::int64_t mid = lo + (hi - lo) / 2;
      if (points.At(static_cast<std::size_t>(mid)).Time < from)
        lo = mid + 1;
      else
        hi = mid;
    }
    out.first = lo;
  }
  // Width is first brought into 16..4096, then capped by the point count so that each column holds
  // at least one point. Width 400 over 150 points gives 150 columns; width 5 over 1000 points
  // gives 16 columns.
  out.columns =
      static_cast<int>(std::min<std::int64_t>(std::clamp(width, kTrendMinWidth, kTrendMaxWidth), out.last - out.first));
  return out;
}

void TrendStore::Append(const HistoryPoint& p) {
  // Only the inbox lock is taken, never work_, so the tick is not held up while a trend is being
  // written.
  const std::lock_guard lock(inboxMutex_);
  inbox_.push_back(p);
}

void TrendStore::Reset() {
  const std::lock_guard lock(inboxMutex_);
  inbox_.clear();
  // Points still waiting in the inbox are dropped now. The copy and the extremes are cleared by
  // the next TakeInbox, before it appends anything handed over after this call.
  reset_ = true;
}

void TrendStore::TakeInbox() {
  std::deque<HistoryPoint> taken;
  bool reset = false;
  {
    const std::lock_guard lock(inboxMutex_);
    // Swapping out the inbox keeps the inbox lock short; the appends below run under work_ alone.
    taken.swap(inbox_);
    reset = reset_;
    reset_ = false;
  }
  if (reset) {
    points_.Clear();
    for (BlockExtremes& e : extremes_) e.Clear();
  }
  // The first append that fails drops it and every later point taken in this call.
  for (const HistoryPoint& p : taken)
    if (!points_.Append(p)) break;  // out of memory: the trend shows what it holds
}

std::size_t TrendStore::Size() {
  const std::lock_guard lock(work_);
  TakeInbox();
  return points_.Size();
}

std::size_t TrendStore::BytesHeld() {
  const std::lock_guard lock(work_);
  TakeInbox();
  std::size_t bytes = points_.BytesHeld();
  for (const BlockExtremes& e : extremes_) bytes += e.BytesHeld();
  return bytes;
}

std::string TrendStore::Json(const TrendRequest& request, const std::array<TrendGraph, 12>& graphs) {
  const std::lock_guard lock(work_);
  TakeInbox();
  const TrendColumns cols = ColumnsOf(points_, request.range, request.width);
  std::string out = "{\"range\":\"";
  out += RangeName(request.range);
  out += "\",\"points\":" + std::to_string(cols.last - cols.first);
  out += ",\"columns\":" + std::to_string(cols.columns);
  out += ",\"from\":\"" + (cols.columns > 0 ? PointClock(points_.At(static_cast<std::size_t>(cols.first))) : "") + "\"";
  out +=
      ",\"to\":\"" + (cols.columns > 0 ? PointClock(points_.At(static_cast<std::size_t>(cols.last - 1))) : "") + "\"";
  out += ",\"graphs\":[";
  bool firstGraph = true;
  for (int g : request.graphs) {
    if (g < 0 || g >= static_cast<int>(graphs.size())) continue;
    const TrendGraph& graph = graphs[static_cast<std::size_t>(g)];
    if (!IsParamIndex(graph.param)) continue;
    const int param = graph.param;
    const ValueAt value = [this, param](std::int64_t i) {
      return static_cast<double>(PointValue(param, points_.At(static_cast<std::size_t>(i))));
    };
    BlockExtremes& extremes = extremes_[static_cast<std::size_t>(param)];
    // The parameter's extremes are updated to the current point count before any column is asked
    // for.
    extremes.Update(value, static_cast<std::int64_t>(points_.Size()), param);
    std::string low, high;
    for (int c = 0; c < cols.columns; ++c) {
      // The last column ends at Begin(columns), which equals last.
      const ValueExtremes e = extremes.Of(value, cols.Begin(c), cols.Begin(c + 1));
      if (c > 0) {
        low += ',';
        high += ',';
      }
      // A negative index means the column gave no value, and it is written as null.
      AppendNumber(low, e.lowAt >= 0 ? e.low : NAN);
      AppendNumber(high, e.highAt >= 0 ? e.high : NAN);
    }
    if (!firstGraph) out += ',';
    firstGraph = false;
    out += "{\"graph\":" + std::to_string(g);
    // Dumped with replacement, so that a name holding invalid UTF-8 is written instead of making
    // dump throw.
    out += ",\"name\":" + nlohmann::json(graph.name).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    out += ",\"colour\":" + nlohmann::json(graph.colour).dump();
    out += ",\"low\":[" + low + "],\"high\":[" + high + "]}";
  }
  out += "]}";
  return out;
}

}  // namespace kolvat
