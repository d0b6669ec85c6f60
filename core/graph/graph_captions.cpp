/*
 * Builds the caption texts of the graph view. HoverBoxAt turns the mouse column into a point
 * through ReadoutIndex and collects each graph's value text, and HoverBoxLines flattens that box
 * into lines for reading. The legend helpers compose the point range and interval lines. Every
 * value passes through GraphValueText, so the box and the legend format numbers alike.
 */
#include "core/graph/graph_captions.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/graph/graph_values.h"
#include "core/graph/recorded_view.h"
#include "core/text/format.h"

namespace kolvat {

std::string GraphValueText(double value) {
  std::array<char, 64> text{};
  const std::size_t length = FormatValueInto(text, value);
  // FormatValueInto pads to a fixed width for the status pane, so the leading spaces are skipped
  // and the rest is kept as is.
  std::size_t start = 0;
  while (start < length && text[start] == ' ') ++start;
  return std::string(text.data() + start, length - start);
}

std::optional<HoverBox> HoverBoxAt(const ScrollInfo& h, int maxNumPnt, int x, int plotWidth, std::int64_t n,
                                   std::span<const CaptionGraph> graphs, const TimeOfDayAt& timeAt) {
  const std::int64_t index = ReadoutIndex(h, maxNumPnt, x, plotWidth);
  // A negative index, or one at or beyond n, has no value to show, so there is no box.
  if (index < 0 || index >= n) return std::nullopt;
  HoverBox box;
  box.index = index;
  box.pointText = Format("Точка %d", index + 1);
  if (timeAt) {
    if (const std::optional<TimeOfDay> t = timeAt(index))
      box.timeText = Format("%02d:%02d:%02d", t->hour, t->minute, t->second);
  }
  box.values.reserve(graphs.size());
  for (const CaptionGraph& g : graphs) {
    // Graphs whose history holds no values are left out of the box rather than shown with an empty
    // value.
    if (!g.value) continue;
    box.values.push_back({g.graph, g.name, g.colour, GraphValueText(g.value(index)), g.selected});
  }
  return box;
}

std::vector<std::string> HoverBoxLines(const HoverBox& box) {
  std::vector<std::string> lines;
  lines.push_back(box.timeText.empty() ? box.pointText : box.pointText + ", " + box.timeText);
  for (const HoverValue& v : box.values) lines.push_back(v.name + ": " + v.value);
  return lines;
}

std::string PictureRangeText(const std::string& origin, PointWindow window, std::int64_t points) {
  // For example, window 0 .. 200 over 140 points gives end 140 and "точки 1 … 140"; a window
  // starting at or past the last point gives none.
  const std::int64_t end = std::min(window.end, points);
  if (end <= window.first) return origin + ": точек нет";
  return Format("%s: точки %d … %d", origin, window.first + 1, end);
}

std::string MissingGraphText(const std::string& name) {
  const std::string_view mark = kNotInFile;
  // A name that already ends in the mark is returned unchanged, so marking it twice does not
  // double the mark.
  if (name.size() >= mark.size() && name.compare(name.size() - mark.size(), mark.size(), mark) == 0) return name;
  return name + kNotInFile;
}

std::string LegendGraphText(const std::string& name, YInterval y) {
  return name + ": Y " + GraphValueText(y.lo) + " … " + GraphValueText(y.hi);
}

}  // namespace kolvat
