#pragma once

#include <array>
#include <functional>

#include "core/doc/doc_changes.h"
#include "core/doc/graph_settings.h"

// The graph settings dialog's working copy and the step that applies it after OK.
namespace kolvat {

struct GraphSettingsCopy {
  std::array<double, kGraphCount> YMin{};
  std::array<double, kGraphCount> YMax{};
  std::array<GraphShow, kGraphCount> GraphShowStr{};
  std::array<Colour, kGraphCount> GraphColors{};
  Colour GridColor = 0;
  Colour TextColor = 0;
  std::array<int, kGraphCount> PenWidth{};
  int MaxNumPnt = 0;
  int SelGraph = 0;
  Colour MarkColor = 0;
  Colour AlarmMarkColor = 0;
};

GraphSettingsCopy CopyGraphSettings(const GraphSettings& graphs, int selGraph);

// The items that differ from the document, each counted once however many of its elements
// changed: lower limits, upper limits, graph choices, colours, grid colour, text colour, pen
// widths, points of the X range, command mark colour. The selected graph is not an item.
int CountChangedGraphItems(const GraphSettingsCopy& copy, const GraphSettings& graphs);

// After OK: a new selected graph first lets the view keep the old one's vertical scroll state
// (selectionChanging(old, new)); then the copy goes into graphs and selGraph, and when an item
// changed, rememberChanges runs (the registry question). Returns the number of changed items.
int ApplyGraphSettings(GraphSettings& graphs, int& selGraph, const GraphSettingsCopy& copy,
                       const std::function<void(int oldGraph, int newGraph)>& selectionChanging,
                       const std::function<void()>& rememberChanges);
// The same into a view's state, then announced to the listeners of changes as the graph
// settings group, whether or not an item changed: the pens and the picture are made anew.
int ApplyGraphSettings(GraphViewState& state, DocumentChanges& changes, const GraphSettingsCopy& copy,
                       const std::function<void(int oldGraph, int newGraph)>& selectionChanging,
                       const std::function<void()>& rememberChanges);

}  // namespace kolvat
