#pragma once

#include <array>
#include <cstdint>

// What the graph view draws and how its axes scroll: the types the graph arithmetic works on,
// without the document around them.
namespace kolvat {

inline constexpr int kGraphCount = 12;

using Colour = std::uint32_t;  // 0x00BBGGRR

// Scroll state: seven 32-bit integers in this order. The settings store gives the defaults.
struct ScrollInfo {
  std::int32_t cbSize = 0;
  std::int32_t fMask = 0;
  std::int32_t nMin = 0;
  std::int32_t nMax = 0;
  std::int32_t nPage = 0;
  std::int32_t nPos = 0;
  std::int32_t nTrackPos = 0;
  bool operator==(const ScrollInfo&) const = default;
};

// What graph i draws: a catalogue parameter and whether it is drawn.
struct GraphShow {
  std::int32_t Param = 0;
  std::int32_t Shown = 1;
  bool operator==(const GraphShow&) const = default;
};

// The persisted graph settings, saved together (mask 0x7FE0). The settings store gives the
// defaults; the graph settings dialog edits a copy and applies it whole.
struct GraphSettings {
  int MaxNumPnt = 0;
  int HScrollLineSizeDiv = 0;
  ScrollInfo HScrollInfo;
  Colour GridColor = 0;
  Colour TextColor = 0;
  std::array<double, kGraphCount> YMin{};
  std::array<double, kGraphCount> YMax{};
  std::array<int, kGraphCount> VScrollLineSizeDiv{};
  std::array<ScrollInfo, kGraphCount> VScrollInfo{};
  std::array<GraphShow, kGraphCount> GraphShowStr{};
  std::array<Colour, kGraphCount> GraphColors{};
  std::array<int, kGraphCount> PenWidth{};
  Colour MarkColor = 0;       // the command marks' lines and labels
  Colour AlarmMarkColor = 0;  // the raised alarms' marks
  bool operator==(const GraphSettings&) const = default;
};

// What one graph view works on: its settings and the state its commands switch. The document
// holds the live view's; a recorded file's viewer holds its own.
struct GraphViewState {
  int GraphRedraw = 1;
  int AutoScaleX = 0;
  int AutoShiftX = 0;
  int GridOn = 1;
  int GraphHPos = 0;
  int SelGraph = 0;
  int MarksOn = 1;       // the command marks are drawn; not persisted, like GridOn
  GraphSettings Graphs;  // saved as the group of mask 0x7FE0
};

}  // namespace kolvat
