#pragma once

#include <QDialog>

class QLineEdit;

namespace kolvat {

class ControllerModel;

// The built-in controller raises no alarm or signal by itself: here the operator chooses the
// AvarState and SignalState bits it reports from the next read on, to see every lamp work.
class ModelStatesDialog : public QDialog {
  Q_OBJECT
public:
  ModelStatesDialog(ControllerModel& model, QWidget* parent = nullptr);

private:
  void Apply();

  ControllerModel& model_;
  QLineEdit* alarms_ = nullptr;
  QLineEdit* signals_ = nullptr;
};

}  // namespace kolvat
