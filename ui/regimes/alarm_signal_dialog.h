#pragma once

#include <QDialog>

#include <array>

#include "core/link/records.h"
#include "core/regimes/level_conversions.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace kolvat {

class CKolvatDoc;

// Dialog 140, from the nickname label of a row of the panel's alarm and signal group: the alarm
// and signal settings of input i (0..15) in the working regime, its four mask bits in each block
// and, for inputs 0..11, its two levels. OK takes the edits into a copy of WorkRegim (Result).
class AlarmSignalDialog : public QDialog {
  Q_OBJECT
public:
  AlarmSignalDialog(int i, const CKolvatDoc& doc, QWidget* parent = nullptr);
  const RegimData& Result() const { return result_; }

private:
  void Accept();

  const CKolvatDoc& doc_;
  RegimData result_;
  int i_;
  bool input_;                        // i is one of the sixteen inputs; otherwise the dialog edits nothing
  bool hasLevel_;                     // inputs 0..11
  std::array<ShownLevel, 2> levels_;  // [alarm, signal]
  std::array<std::array<QCheckBox*, 4>, 2> checks_{};  // [block][Enb, Inverse, Fix, SoundEnb]
  std::array<QLineEdit*, 2> levelEdits_{};
};

}  // namespace kolvat
