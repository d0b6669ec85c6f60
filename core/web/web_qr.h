#pragma once

#include <string_view>
#include <vector>

namespace kolvat {

// A QR code's modules, row by row (libqrencode, error correction level M).
struct QrCode {
  int size = 0;  // modules per side; 0 when the text could not be encoded
  std::vector<bool> dark;
  bool Dark(int x, int y) const { return dark[static_cast<std::size_t>(y * size + x)]; }
};

QrCode QrCodeOf(std::string_view text);

}  // namespace kolvat
