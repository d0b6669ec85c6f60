#pragma once

#include <cstdint>

#include "core/doc/display_settings.h"
#include "core/doc/graph_settings.h"
#include "core/doc/history_source.h"

// How a recorded file's viewer sets up its graph view beside the live one.
namespace kolvat {

// The state a viewer of source starts from: the live view's graphs, pens, limits, vertical states
// and switches; a horizontal range of one unit a point with the whole file in the window; no
// automatic X scaling, since the file does not grow. When the file lacks the selected graph's
// parameter, the first shown graph it holds is selected instead.
GraphViewState RecordedViewState(const GraphViewState& live, const HistorySource& source);

// The parameters' names for the viewer's graph selector: the file's heading, or the live name
// marked kNotInFile for a parameter the file does not hold.
inline constexpr const char* kNotInFile = " (нет в файле)";
ParamNameSettings RecordedParamNames(const HistorySource& source, const ParamNameSettings& live);

}  // namespace kolvat
