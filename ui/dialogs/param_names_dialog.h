#pragma once

#include <QDialog>

#include "core/doc/param_dialogs.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace kolvat {

struct EepParams;
class UserInterface;

// Dialog 143 "Установка длинных имен параметров": the long name of each catalogue parameter,
// edited on a copy the frame takes after OK.
class ParamNamesDialog : public QDialog {
  Q_OBJECT
public:
  // A name no name may hold is refused through ui.
  ParamNamesDialog(const ParamNameSettings& names, const EepParams& params, UserInterface& ui,
                   QWidget* parent = nullptr);

  const ParamNameSettings& Names() const { return model_.Names; }

private:
  void Refill();
  void Show();

  NamesDialogModel model_;
  const EepParams& params_;
  UserInterface& ui_;
  QComboBox* choice_ = nullptr;
  QLineEdit* name_ = nullptr;
  QLabel* nick_ = nullptr;
  QLabel* kind_ = nullptr;
  QLabel* index_ = nullptr;
};

}  // namespace kolvat
