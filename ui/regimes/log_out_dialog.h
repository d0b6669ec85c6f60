#pragma once

#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>

#include "core/link/records.h"
#include "core/regimes/quick_edit_texts.h"

class QLabel;

namespace kolvat {

class CKolvatDoc;
class UpDownControl;

// Dialog 141, "Изменение логических выходов", from a logic-output label of the panel: the levels
// of the four logic outputs in the working regime. Each click of an output's up-down control
// flips its level in the dialog's copy of LogOutData; OK takes the copy into a copy of WorkRegim (Result).
class LogOutDialog : public QDialog {
  Q_OBJECT
public:
  explicit LogOutDialog(const CKolvatDoc& doc, QWidget* parent = nullptr);
  const RegimData& Result() const { return result_; }

private:
  void ShowLevel(int output);

  const CKolvatDoc& doc_;
  RegimData result_;
  std::uint8_t logOutData_;
  std::array<std::array<QString, 2>, kLogOutputs> levelNames_;
  std::array<QLabel*, kLogOutputs> levels_{};
  std::array<QLabel*, kLogOutputs> levelNameLabels_{};
};

}  // namespace kolvat
