#pragma once

#include <QDialog>

#include <array>

#include "core/doc/display_settings.h"

class QComboBox;

namespace kolvat {

struct EepParams;

// Dialog 145 "Установка выводимых параметров": the parameter each of the panel's eight value
// fields shows. Result() holds each box's entry, -1 for a box with none chosen.
class ViewParamsDialog : public QDialog {
  Q_OBJECT
public:
  ViewParamsDialog(const PanelFieldSettings& fields, const ParamNameSettings& names, const EepParams& params,
                   QWidget* parent = nullptr);

  PanelFieldSettings Result() const;

private:
  std::array<QComboBox*, kPanelFields> boxes_{};
};

}  // namespace kolvat
