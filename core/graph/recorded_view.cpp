#include "core/graph/recorded_view.h"

#include <algorithm>
#include <limits>

namespace kolvat {

GraphViewState RecordedViewState(const GraphViewState& live, std::int64_t points) {
  GraphViewState state = live;
  state.GraphRedraw = 1;
  state.AutoScaleX = 0;
  state.AutoShiftX = 0;
  state.GraphHPos = 0;
  // A window of at least two points, so that a file of one line still has a scale.
  const auto units = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(points, 2, std::numeric_limits<std::int32_t>::max()));
  state.Graphs.MaxNumPnt = units;
  ScrollInfo& h = state.Graphs.HScrollInfo;
  h.nMin = 0;
  h.nMax = units;
  h.nPage = units;
  h.nPos = 0;
  h.nTrackPos = 0;
  return state;
}

ParamNameSettings RecordedParamNames(const HistorySource& source) {
  ParamNameSettings names;
  for (int p = 0; p < kParamCount; ++p) names.ParamName[static_cast<std::size_t>(p)] = source.ParamName(p);
  return names;
}

}  // namespace kolvat
