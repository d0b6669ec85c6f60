/*
 * Copies the graph settings into a dialog's working copy, counts which items differ, and writes
 * the copy back after OK. ApplyGraphSettings counts before it overwrites the document, because
 * afterwards copy and document are equal. The overload for a view state then announces the graph
 * settings group even when nothing changed.
 */
#include "core/graph/graph_settings_edit.h"

#include "core/doc/settings_store.h"

namespace kolvat {

GraphSettingsCopy CopyGraphSettings(const GraphSettings& g, int selGraph) {
  // Aggregate initialization: the values must follow the field order of GraphSettingsCopy, with
  // selGraph in the place of SelGraph.
  return {g.YMin,     g.YMax,      g.GraphShowStr, g.GraphColors, g.GridColor,     g.TextColor,
          g.PenWidth, g.MaxNumPnt, selGraph,       g.MarkColor,   g.AlarmMarkColor};
}

int CountChangedGraphItems(const GraphSettingsCopy& copy, const GraphSettings& g) {
  const bool changed[] = {copy.YMin != g.YMin,
                          copy.YMax != g.YMax,
                          copy.GraphShowStr != g.GraphShowStr,
                          copy.GraphColors != g.GraphColors,
                          copy.GridColor != g.GridColor,
                          copy.TextColor != g.TextColor,
                          copy.PenWidth != g.PenWidth,
                          copy.MaxNumPnt != g.MaxNumPnt,
                          copy.MarkColor != g.MarkColor,
                          copy.AlarmMarkColor != g.AlarmMarkColor};
  int count = 0;
  for (bool c : changed) count += c ? 1 : 0;
  return count;
}

int ApplyGraphSettings(GraphSettings& g, int& selGraph, const GraphSettingsCopy& copy,
                       const std::function<void(int oldGraph, int newGraph)>& selectionChanging,
                       const std::function<void()>& rememberChanges) {
  const int changed = CountChangedGraphItems(copy, g);
  if (copy.SelGraph != selGraph) {
    // The callback runs while selGraph still holds the old graph, so the caller's state still
    // shows the previous selection.
    if (selectionChanging) selectionChanging(selGraph, copy.SelGraph);
    selGraph = copy.SelGraph;
  }
  g.YMin = copy.YMin;
  g.YMax = copy.YMax;
  g.GraphShowStr = copy.GraphShowStr;
  g.GraphColors = copy.GraphColors;
  g.GridColor = copy.GridColor;
  g.TextColor = copy.TextColor;
  g.PenWidth = copy.PenWidth;
  g.MaxNumPnt = copy.MaxNumPnt;
  g.MarkColor = copy.MarkColor;
  g.AlarmMarkColor = copy.AlarmMarkColor;
  // A change of only the selected graph is not counted, so it does not run rememberChanges.
  if (changed > 0 && rememberChanges) rememberChanges();
  return changed;
}

int ApplyGraphSettings(GraphViewState& state, DocumentChanges& changes, const GraphSettingsCopy& copy,
                       const std::function<void(int oldGraph, int newGraph)>& selectionChanging,
                       const std::function<void()>& rememberChanges) {
  const int changed = ApplyGraphSettings(state.Graphs, state.SelGraph, copy, selectionChanging, rememberChanges);
  changes.SettingsChanged(kSaveGraphSettings);
  return changed;
}

}  // namespace kolvat
