#pragma once

#include <QDialog>

#include <array>

#include "core/graph/graph_settings_edit.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kolvat {

class CKolvatDoc;
class UserInterface;

// Dialog 147 "Управление графиками": for each of the twelve graphs whether it is shown, its
// parameter, limits, colour and pen width, the active graph, the grid and text colours and
// "Макс X". It edits a working copy; the frame applies it after OK.
class GraphSettingsDialog : public QDialog {
  Q_OBJECT
public:
  GraphSettingsDialog(const CKolvatDoc& doc, UserInterface& ui, QWidget* parent = nullptr);

  // The working copy as the controls had it at the last OK or "Применить".
  const GraphSettingsCopy& Copy() const { return copy_; }

private:
  void ToControls();
  // The controls into the working copy; false, with the copy unchanged, when a text is refused.
  bool FromControls();
  void ShowRadios();
  void ShowLimits(int row);
  void ChooseColour(Colour& colour, QPushButton* swatch);
  static void Paint(QPushButton* swatch, Colour colour);

  const CKolvatDoc& doc_;
  UserInterface& ui_;
  GraphSettingsCopy copy_;
  std::array<QRadioButton*, kGraphCount> radios_{};
  std::array<QCheckBox*, kGraphCount> shown_{};
  std::array<QComboBox*, kGraphCount> params_{};
  std::array<QLineEdit*, kGraphCount> lower_{};
  std::array<QLineEdit*, kGraphCount> upper_{};
  std::array<QPushButton*, kGraphCount> colours_{};
  std::array<QComboBox*, kGraphCount> widths_{};
  QPushButton* gridColour_ = nullptr;
  QPushButton* textColour_ = nullptr;
  QPushButton* markColour_ = nullptr;
  QPushButton* alarmMarkColour_ = nullptr;
  QLineEdit* maxX_ = nullptr;
};

}  // namespace kolvat
