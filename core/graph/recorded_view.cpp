/*
 * Builds the graph-view state and parameter names a viewer of a recorded history starts from, by
 * copying the live view's settings and overriding what a fixed file needs. RecordedViewState pins
 * the horizontal range to the file's point count, turns off X auto scaling and shifting, and moves
 * the selection to a graph whose parameter the file holds. RecordedParamNames takes each name from
 * the file or marks the live one. Neither changes its inputs.
 */
#include "core/graph/recorded_view.h"

#include <algorithm>
#include <limits>

#include "core/graph/graph_selector.h"

namespace kolvat {

GraphViewState RecordedViewState(const GraphViewState& live, const HistorySource& source) {
  const std::int64_t points = source.PointCount();
  GraphViewState state = live;
  state.GraphRedraw = 1;
  state.AutoScaleX = 0;
  state.AutoShiftX = 0;
  state.GraphHPos = 0;
  // A window of at least two points, so that a file of one line still has a scale.
  const auto units =
      static_cast<std::int32_t>(std::clamp<std::int64_t>(points, 2, std::numeric_limits<std::int32_t>::max()));
  // Example: a file of 500 points gives units 500, so nMax and nPage are both 500 and the whole
  // file fits one page. Zero or one point gives 2, and counts past INT32_MAX are capped there.
  state.Graphs.MaxNumPnt = units;
  ScrollInfo& h = state.Graphs.HScrollInfo;
  h.nMin = 0;
  h.nMax = units;
  h.nPage = units;
  h.nPos = 0;
  h.nTrackPos = 0;

  // A graph counts as held when it is shown and ParamValues for its parameter tests true.
  const auto held = [&](int g) {
    const GraphShow& show = state.Graphs.GraphShowStr[static_cast<std::size_t>(g)];
    return show.Shown != 0 && static_cast<bool>(source.ParamValues(show.Param));
  };
  // The selection, passed through ValidGraph, is kept when held. Otherwise the lowest-numbered
  // shown graph the file holds takes it, and when there is none SelGraph stays as it was.
  if (!held(ValidGraph(state.SelGraph))) {
    for (int g = 0; g < kGraphCount; ++g) {
      if (!held(g)) continue;
      state.SelGraph = g;
      break;
    }
  }
  return state;
}

ParamNameSettings RecordedParamNames(const HistorySource& source, const ParamNameSettings& live) {
  ParamNameSettings names;
  for (int p = 0; p < kParamCount; ++p) {
    const auto i = static_cast<std::size_t>(p);
    // Each name is decided on its own: the file's name when it holds the parameter, else the live
    // name with kNotInFile appended.
    names.ParamName[i] = source.ParamValues(p) ? source.ParamName(p) : live.ParamName[i] + kNotInFile;
  }
  return names;
}

}  // namespace kolvat
