/*
 * Encodes text as a QR module grid with libqrencode at level M, copying the library's row-major
 * bytes into QrCode and freeing its buffer.
 */
#include "core/web/web_qr.h"

#include <qrencode.h>

#include <string>

namespace kolvat {

QrCode QrCodeOf(std::string_view text) {
  const std::string copy(text);
  QRcode* code = QRcode_encodeString8bit(copy.c_str(), 0, QR_ECLEVEL_M);
  QrCode out;
  if (code == nullptr) return out;
  out.size = code->width;
  out.dark.resize(static_cast<std::size_t>(code->width) * static_cast<std::size_t>(code->width));
  // Only bit 0 of each libqrencode byte marks a dark module; the other bits are dropped.
  for (std::size_t i = 0; i < out.dark.size(); ++i) out.dark[i] = (code->data[i] & 1) != 0;
  QRcode_free(code);
  return out;
}

}  // namespace kolvat
