#pragma once

#include <QDialog>

#include <array>

#include "core/link/controller_model.h"

class QCheckBox;

namespace kolvat {

// The built-in controller answers every link operation; here the operator makes it fail chosen
// ones until unchecked (a cable pulled, a controller that stopped answering reads), to see the
// link alarm and every failure path at work without hardware.
class ModelLinkFaultsDialog : public QDialog {
  Q_OBJECT
public:
  ModelLinkFaultsDialog(ControllerModel& model, QWidget* parent = nullptr);
  QCheckBox* Box(LinkOp op) const { return boxes_[static_cast<std::size_t>(op)]; }

private:
  void Apply();

  ControllerModel& model_;
  std::array<QCheckBox*, kLinkOpCount> boxes_{};
};

}  // namespace kolvat
