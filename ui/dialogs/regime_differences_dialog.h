#pragma once

#include <QDialog>

#include <vector>

#include "core/regimes/regime_file.h"

class QTableWidget;

namespace kolvat {

// What a regimes file would change in the controller, field by field; "Записать в блок"
// accepts, "Отмена" rejects.
class RegimeDifferencesDialog : public QDialog {
  Q_OBJECT
public:
  RegimeDifferencesDialog(const std::vector<FieldDifference>& differences, QWidget* parent = nullptr);

  QTableWidget* Table() const { return table_; }

private:
  QTableWidget* table_ = nullptr;
};

}  // namespace kolvat
