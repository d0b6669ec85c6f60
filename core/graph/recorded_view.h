#pragma once

#include <cstdint>

#include "core/doc/display_settings.h"
#include "core/doc/graph_settings.h"
#include "core/doc/history_source.h"

// How a recorded file's viewer sets up its graph view beside the live one.
namespace kolvat {

// The state a viewer starts from: the live view's graphs, pens, limits, vertical states and
// switches; a horizontal range of one unit a point with the whole file in the window; no
// automatic X scaling, since the file does not grow.
GraphViewState RecordedViewState(const GraphViewState& live, std::int64_t points);

// The parameters' names as the source has them, for the viewer's graph selector.
ParamNameSettings RecordedParamNames(const HistorySource& source);

}  // namespace kolvat
