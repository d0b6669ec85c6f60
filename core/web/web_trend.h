#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "core/doc/catalogue.h"
#include "core/doc/history_point.h"
#include "core/doc/point_history.h"
#include "core/graph/graph_extremes.h"

// The trends the web view draws: the server's own copy of the history, and each asked stretch cut
// into as many pixel columns as the page is wide, with the lowest and highest value of each.
namespace kolvat {

enum class TrendRange { Hour, Day, All };

// What a page asks for. Widths outside kTrendMinWidth .. kTrendMaxWidth are brought inside.
struct TrendRequest {
  TrendRange range = TrendRange::Hour;
  int width = 400;
  std::vector<int> graphs;  // graph numbers 0..11, each at most once
};
inline constexpr int kTrendMinWidth = 16;
inline constexpr int kTrendMaxWidth = 4096;

// What a graph draws, as the snapshot of the tick says.
struct TrendGraph {
  int param = -1;  // -1: nothing
  std::string name;
  std::string colour;  // "#rrggbb"
};

// The columns of one stretch: column c covers points first + n * c / columns up to the next
// column's first; n = last - first.
struct TrendColumns {
  std::int64_t first = 0;
  std::int64_t last = 0;
  int columns = 0;
  std::int64_t Begin(int c) const { return first + (last - first) * c / columns; }
};
// The points of a range of the history (by the points' times, which grow as acquired), cut
// into at most width columns (fewer when there are fewer points).
TrendColumns ColumnsOf(const PointHistory& points, TrendRange range, int width);

class TrendStore {
public:
  // The tick's side: takes a copy and returns; never waits for a trend being written.
  void Append(const HistoryPoint& p);
  // The history was cleared: so is the copy, at the next trend.
  void Reset();

  // The server's side: the trend as JSON, one request at a time.
  std::string Json(const TrendRequest& request, const std::array<TrendGraph, 12>& graphs);
  // Points held, after taking in those handed over.
  std::size_t Size();
  // Bytes held (copy, hand-over and block extremes), for the memory figure.
  std::size_t BytesHeld();

private:
  void TakeInbox();  // with work_ held

  std::mutex inboxMutex_;
  std::deque<HistoryPoint> inbox_;
  bool reset_ = false;

  std::mutex work_;
  PointHistory points_;
  std::array<BlockExtremes, kParamCount> extremes_;
};

}  // namespace kolvat
