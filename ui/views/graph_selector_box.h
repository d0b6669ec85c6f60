#pragma once

#include "core/doc/display_settings.h"

class QComboBox;

namespace kolvat {

// Fills a graph selector with the shown graphs, each under its parameter's name beside a square
// of its colour, the item's data its graph number, and chooses the selected graph.
void FillGraphSelector(QComboBox& box, const ParamNameSettings& names, const GraphSettings& graphs, int selGraph);

}  // namespace kolvat
