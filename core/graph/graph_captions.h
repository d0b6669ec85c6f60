#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/doc/graph_settings.h"
#include "core/doc/history_source.h"
#include "core/graph/graph_scroll.h"

// The texts that stand beside the graphs: the box of every shown graph's value under the mouse,
// and the legend of a picture of the graphs.
namespace kolvat {

// The readout's "%8.4g" of a value, without the padding that lines it up in a status pane.
std::string GraphValueText(double value);

// One shown graph as a caption names it.
struct CaptionGraph {
  int graph = 0;     // 0 .. kGraphCount - 1
  std::string name;  // UTF-8, the parameter's long name
  Colour colour = 0;
  ValueAt value;  // empty when the history holds no values of the parameter
  bool selected = false;
};

// --- The box beside the mouse.
struct HoverValue {
  int graph = 0;
  std::string name;
  Colour colour = 0;
  std::string value;  // GraphValueText
  bool selected = false;
  bool operator==(const HoverValue&) const = default;
};

struct HoverBox {
  std::int64_t index = 0;  // the point under the mouse
  std::string pointText;   // "Точка 1235": the readout's numbering, point 0 is 1
  std::string timeText;    // "12:34:56"; "" when the history does not know the time
  std::vector<HoverValue> values;
  bool operator==(const HoverBox&) const = default;
};

using TimeOfDayAt = std::function<std::optional<TimeOfDay>(std::int64_t)>;

// The box for a mouse at x over the plot: the point the readout finds there (ReadoutIndex), its
// time of day and the value of every graph in `graphs` with values, in their order. Nothing when
// that point is beyond the history's n points.
std::optional<HoverBox> HoverBoxAt(const ScrollInfo& h, int maxNumPnt, int x, int plotWidth, std::int64_t n,
                                   std::span<const CaptionGraph> graphs, const TimeOfDayAt& timeAt);

// The box as lines of plain text, as a screen reader reads it: "Точка 1235, 12:34:56", then
// "name: value" for each graph.
std::vector<std::string> HoverBoxLines(const HoverBox& box);

// --- The legend of a picture.
// "<origin>: точки 1 … 140": where the points come from and, in the readout's numbering, the
// points drawn: those of the window that the history holds (of `points`); "точек нет" for none.
std::string PictureRangeText(const std::string& origin, PointWindow window, std::int64_t points);
// "<name>: Y 0 … 10" with the graph's visible interval.
std::string LegendGraphText(const std::string& name, YInterval y);
// A shown graph with nothing drawn, as the selector marks it: "<name> (нет в файле)".
std::string MissingGraphText(const std::string& name);

}  // namespace kolvat
