#pragma once

#include <QPixmap>

namespace kolvat {

// The control panel's picture table: 0..3 the lamps (grey, yellow, green, red; 10 x 10), 4..7 the
// link indicator's phases (11 x 11, a black quarter at upper right, lower right, lower left,
// upper left). Drawn in code at the given device pixel ratio, so they stay crisp on any screen.
inline constexpr int kPanelPictureCount = 8;

// A number outside 0..7 (possible only through edited settings) draws a white lamp with a black
// cross: visibly no colour of the table.
QPixmap PanelPicture(int index, qreal devicePixelRatio = 1.0);

}  // namespace kolvat
