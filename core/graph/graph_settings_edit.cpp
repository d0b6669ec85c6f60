#include "core/graph/graph_settings_edit.h"

#include "core/doc/kolvat_doc.h"
#include "core/doc/settings_store.h"
#include "core/platform/user_interface.h"

namespace kolvat {

GraphSettingsCopy CopyGraphSettings(const CKolvatDoc& doc) {
  const GraphSettings& g = doc.Graphs;
  return {g.YMin, g.YMax, g.GraphShowStr, g.GraphColors, g.GridColor, g.TextColor, g.PenWidth, g.MaxNumPnt,
          doc.SelGraph};
}

int CountChangedGraphItems(const GraphSettingsCopy& copy, const CKolvatDoc& doc) {
  const GraphSettings& g = doc.Graphs;
  const bool changed[] = {copy.YMin != g.YMin,           copy.YMax != g.YMax,
                          copy.GraphShowStr != g.GraphShowStr, copy.GraphColors != g.GraphColors,
                          copy.GridColor != g.GridColor, copy.TextColor != g.TextColor,
                          copy.PenWidth != g.PenWidth,   copy.MaxNumPnt != g.MaxNumPnt};
  int count = 0;
  for (bool c : changed) count += c ? 1 : 0;
  return count;
}

int ApplyGraphSettings(CKolvatDoc& doc, const GraphSettingsCopy& copy,
                       const std::function<void(int oldGraph, int newGraph)>& selectionChanging) {
  const int changed = CountChangedGraphItems(copy, doc);
  if (copy.SelGraph != doc.SelGraph) {
    if (selectionChanging) selectionChanging(doc.SelGraph, copy.SelGraph);
    doc.SelGraph = copy.SelGraph;
  }
  GraphSettings& g = doc.Graphs;
  g.YMin = copy.YMin;
  g.YMax = copy.YMax;
  g.GraphShowStr = copy.GraphShowStr;
  g.GraphColors = copy.GraphColors;
  g.GridColor = copy.GridColor;
  g.TextColor = copy.TextColor;
  g.PenWidth = copy.PenWidth;
  g.MaxNumPnt = copy.MaxNumPnt;
  if (changed > 0 && doc.Ui().Question("Запомнить в реестре?", UserInterface::Buttons::YesNo) == UserInterface::Answer::Yes)
    doc.SaveSettings(kSaveGraphSettings);
  return changed;
}

}  // namespace kolvat
