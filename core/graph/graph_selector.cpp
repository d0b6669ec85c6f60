/*
 * Builds the graph selector's list from the shown graphs and finds the selected graph's place in
 * it.
 */
#include "core/graph/graph_selector.h"

#include "core/doc/catalogue.h"

namespace kolvat {

std::vector<GraphSelectorItem> GraphSelectorItems(const ParamNameSettings& names, const GraphSettings& graphs) {
  std::vector<GraphSelectorItem> items;
  for (int g = 0; g < kGraphCount; ++g) {
    const GraphShow& show = graphs.GraphShowStr[static_cast<std::size_t>(g)];
    if (!show.Shown) continue;
    // A hand-edited parameter number names nothing, but the graph stays choosable.
    std::string text = IsParamIndex(show.Param) ? names.ParamName[static_cast<std::size_t>(show.Param)] : std::string();
    items.push_back({std::move(text), g, graphs.GraphColors[static_cast<std::size_t>(g)]});
  }
  return items;
}

int GraphSelectorCurrent(const std::vector<GraphSelectorItem>& items, int selGraph) {
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].graph == selGraph) return static_cast<int>(i);
  // Falling back to the first item keeps a choice shown when the selected graph is hidden.
  return items.empty() ? -1 : 0;
}

// e.g. 12 or -1 both give graph 0.
int ValidGraph(int graph) { return graph >= 0 && graph < kGraphCount ? graph : 0; }

}  // namespace kolvat
