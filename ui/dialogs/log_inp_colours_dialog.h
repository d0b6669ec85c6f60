#pragma once

#include <QDialog>

#include <array>
#include <cstdint>

#include "core/doc/display_settings.h"

namespace kolvat {

class CKolvatDoc;
class PictureButton;

// Dialog 146: the lamp picture of each logic input at 0 and at 1. A click on a lamp steps it
// grey, yellow, green, red. The dialog works on a copy of the document's LogInpStateBmp; after
// OK the caller takes Pictures() into the document.
class LogInpColoursDialog : public QDialog {
  Q_OBJECT
public:
  using PictureTable = std::array<std::array<std::int8_t, kLogInputs>, 2>;  // [state][input]

  LogInpColoursDialog(const CKolvatDoc& doc, QWidget* parent = nullptr);

  const PictureTable& Pictures() const { return state_; }

private:
  void ShowLamps();

  PictureTable state_;
  std::array<std::array<PictureButton*, kLogInputs>, 2> lamps_{};
};

}  // namespace kolvat
