#pragma once

#include <QDialog>

#include <array>
#include <string>

#include "core/link/records.h"
#include "core/regimes/level_conversions.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace kolvat {

class CKolvatDoc;

// Dialog 139, from the panel's PWM name label: PWM channel r of the working regime (mode,
// inversion, manual setting, scaling) and its PID regulator r (input, set point, coefficients).
// OK takes the edits into a copy of WorkRegim (Result); the caller hands it to the document.
class PwmPidDialog : public QDialog {
  Q_OBJECT
public:
  PwmPidDialog(int r, const CKolvatDoc& doc, QWidget* parent = nullptr);
  const RegimData& Result() const { return result_; }

private:
  void Accept();

  const CKolvatDoc& doc_;
  RegimData result_;
  int r_;
  bool channel_;     // r is one of the six channels; otherwise the dialog edits nothing
  PidReg shownPid_;  // the regulator as shown
  ShownLevel setValue_;
  std::array<std::string, 3> coefficientTexts_;
  std::array<std::string, 3> pwmTexts_;  // "Ручн.Уст", "Уст.0", "Уст.100" as shown

  QComboBox* input_ = nullptr;
  QLineEdit* setValueEdit_ = nullptr;
  std::array<QLineEdit*, 3> coefficientEdits_{};
  QCheckBox* auto_ = nullptr;
  QCheckBox* inverse_ = nullptr;
  QLineEdit* manual_ = nullptr;
  QLineEdit* set0_ = nullptr;
  QLineEdit* set100_ = nullptr;
};

}  // namespace kolvat
