#pragma once

#include <QDialog>

#include "core/regimes/regime_pages.h"

namespace kolvat {

class CKolvatDoc;

// Dialog 142, "Установка параметров АЦП": offset and multiplier of the four analogue channels.
// OK stores them into the document's parameter block; writing it is the caller's.
class AdcCalibrationDialog : public QDialog {
  Q_OBJECT
public:
  explicit AdcCalibrationDialog(CKolvatDoc& doc, QWidget* parent = nullptr);

private:
  CKolvatDoc& doc_;
  PageControls shown_;
};

}  // namespace kolvat
