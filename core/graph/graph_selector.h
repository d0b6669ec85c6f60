#pragma once

#include <string>
#include <vector>

#include "core/doc/display_settings.h"

// The tool bar's graph selector: which graphs it lists, under which names, and which is chosen.
namespace kolvat {

struct GraphSelectorItem {
  std::string text;  // the long name of the graph's parameter; empty for a parameter out of range
  int graph;         // 0..11
  Colour colour;     // of the graph's pen
};

// The shown graphs in order of their numbers.
std::vector<GraphSelectorItem> GraphSelectorItems(const ParamNameSettings& names, const GraphSettings& graphs);
// Position of the selected graph in the list, or of the first item when it is not listed; -1
// for an empty list.
int GraphSelectorCurrent(const std::vector<GraphSelectorItem>& items, int selGraph);
// A graph number as the program may use it: 0..11, anything else is 0.
int ValidGraph(int graph);

}  // namespace kolvat
