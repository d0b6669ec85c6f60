/*
 * Gives the graph code's grid-line, pixel, window, scroll and extremes structs PrintTo overloads
 * in their own namespace, where GoogleTest finds them by argument-dependent lookup when an
 * assertion fails.
 */
#pragma once

#include <ostream>

#include "core/graph/graph_axes.h"
#include "core/graph/graph_extremes.h"
#include "core/graph/graph_pixels.h"
#include "core/graph/graph_scroll.h"

// Readable failures: GoogleTest prints these as values instead of their bytes.
namespace kolvat {

inline void PrintTo(const GridLine& l, std::ostream* os) { *os << "{" << l.pos << ", \"" << l.text << "\"}"; }
inline void PrintTo(const GraphPixel& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
// A window prints as a half-open range: end is one past the last point shown.
inline void PrintTo(const PointWindow& w, std::ostream* os) { *os << "[" << w.first << ", " << w.end << ")"; }
inline void PrintTo(const ScrollInfo& s, std::ostream* os) {
  *os << "{min " << s.nMin << " max " << s.nMax << " page " << s.nPage << " pos " << s.nPos << " track " << s.nTrackPos
      << "}";
}

inline void PrintTo(const ValueExtremes& e, std::ostream* os) {
  *os << "{low " << e.low << " @" << e.lowAt << ", high " << e.high << " @" << e.highAt << ", nan @" << e.nanAt << "}";
}

}  // namespace kolvat
