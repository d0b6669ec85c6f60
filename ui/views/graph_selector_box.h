#pragma once

#include "core/doc/display_settings.h"

class QComboBox;
class QWidget;

namespace kolvat {

// An empty graph selector (object name "103"), sized for a parameter's name and the twelve graphs.
QComboBox* MakeGraphSelector(QWidget* parent);

// Fills a graph selector with the shown graphs, each under its parameter's name beside a square
// of its colour, the item's data its graph number, and chooses the selected graph.
void FillGraphSelector(QComboBox& box, const ParamNameSettings& names, const GraphSettings& graphs, int selGraph);

}  // namespace kolvat
