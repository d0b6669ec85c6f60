#pragma once

#include <QPixmap>

#include "core/doc/panel_state.h"

namespace kolvat {

// The control panel's picture table: 0..3 the lamps (grey, yellow, green, red; 10 x 10), 4..7 the
// link indicator's phases (11 x 11, a black quarter at upper right, lower right, lower left,
// upper left). Drawn in code at the given device pixel ratio, so they stay crisp on any screen.

// A number outside 0..7 (possible only through edited settings) draws a white lamp with a black
// cross: visibly no colour of the table.
QPixmap PanelPicture(int index, qreal devicePixelRatio = 1.0);
// What a picture shows, in words ("красная", "фаза 1"), for assistive technology; a number
// outside 0..7 is named as the grey lamp the panel shows for it.
QString PanelPictureName(int index);

}  // namespace kolvat
