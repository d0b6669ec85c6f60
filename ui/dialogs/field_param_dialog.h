#pragma once

#include <QDialog>

class QComboBox;

namespace kolvat {

struct EepParams;

// Dialog 138: which catalogue parameter (0..15, by nickname) one of the panel's eight value
// fields shows. After OK, ChosenParam is the selected parameter, or the field's current one when
// the selection was not changed.
class FieldParamDialog : public QDialog {
  Q_OBJECT
public:
  FieldParamDialog(int field, int currentParam, const EepParams& params, QWidget* parent = nullptr);

  int ChosenParam() const { return chosen_; }

private:
  QComboBox* combo_ = nullptr;
  int chosen_;
};

}  // namespace kolvat
