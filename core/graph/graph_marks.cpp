#include "core/graph/graph_marks.h"

#include <algorithm>

namespace kolvat {

std::vector<MarkPlace> PlaceMarks(const std::deque<CommandMark>& marks, PointWindow window, const PlotMapping& map,
                                  int plotWidth, int rows) {
  std::vector<MarkPlace> places;
  for (std::size_t i = 0; i < marks.size(); ++i) {
    const std::int64_t point = marks[i].point;
    if (point < window.first || point >= window.end) continue;
    const int x = map.X(point);
    const int row = !places.empty() && places.back().x == x ? places.back().row + 1 : 0;
    places.push_back(MarkPlace{i, x, row, 0});
  }
  // Room runs to the next column with a mark; a column's marks all share the same room.
  int nextX = plotWidth;
  for (std::size_t k = places.size(); k-- > 0;) {
    MarkPlace& p = places[k];
    if (k + 1 < places.size() && places[k + 1].x != p.x) nextX = places[k + 1].x;
    const std::int64_t room = std::int64_t{nextX} - p.x - 2 * kMarkLabelGap;
    p.labelRoom = p.row < rows && room > 0 ? static_cast<int>(room) : 0;
  }
  return places;
}

bool MarkInPoints(const std::deque<CommandMark>& marks, std::int64_t from, std::int64_t end) {
  // From the newest back: the points never decrease, so the older marks need no look.
  for (auto it = marks.rbegin(); it != marks.rend() && it->point >= from; ++it)
    if (it->point < end) return true;
  return false;
}

namespace {

// Length of the UTF-8 character starting at text[i]; a stray byte counts as one.
std::size_t CharLength(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  const std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return std::min(n, text.size() - i);
}

}  // namespace

std::string FitLabel(std::string_view text, int room, const std::function<int(std::string_view)>& widthOf) {
  if (room <= 0 || text.empty()) return {};
  if (widthOf(text) <= room) return std::string(text);
  const std::string_view ellipsis = "…";
  std::string best;
  std::string candidate;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = CharLength(text, i);
    candidate.assign(text.substr(0, i + n));
    candidate += ellipsis;
    if (widthOf(candidate) > room) break;
    best = candidate;
    i += n;
  }
  if (best.empty() && widthOf(ellipsis) <= room) best = ellipsis;
  return best;
}

}  // namespace kolvat
