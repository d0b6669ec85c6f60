#pragma once

#include <QDialog>
#include <QSize>
#include <QWidget>

#include <array>
#include <memory>

#include "core/regimes/regime_sheet.h"

class QPushButton;

namespace kolvat {

class CKolvatDoc;
class GuardedTabs;

// One sub-page's controls, each named by its control id, with its "Применить" button.
class SubPageWidget : public QWidget {
  Q_OBJECT
public:
  SubPageWidget(SubPageKind kind, QWidget* parent = nullptr);

signals:
  void ApplyClicked();
  void OutputStepped(int output);  // logic-output page: output's up-down control clicked
};

// A regime tab: the six sub-pages in their own tabs, made when first shown.
class RegimePageWidget : public QWidget {
  Q_OBJECT
public:
  RegimePageWidget(RegimePage& model, QWidget* parent = nullptr);

  // The regime tab became current: the model reloads, the current sub-page shows it.
  void Activated();
  // The regime tab is being left: false keeps it.
  bool Leave();
  GuardedTabs* Tabs() const { return tabs_; }

private:
  QWidget* MakeSubPage(int k);

  RegimePage& model_;
  GuardedTabs* tabs_;
};

// Command 32777's sheet, "Установки параметров режимов работы": eight regime tabs, OK, Cancel
// and Apply. The caller reads the controller first (ReadForRegimeSheet).
class RegimeSheetDialog : public QDialog {
  Q_OBJECT
public:
  explicit RegimeSheetDialog(CKolvatDoc& doc, QWidget* parent = nullptr);
  ~RegimeSheetDialog() override;

  GuardedTabs* Tabs() const { return tabs_; }
  // Regime tab n, or null while it was never shown.
  RegimePageWidget* RegimeTab(int n) const;
  RegimePage& Model(int n) { return *models_[static_cast<std::size_t>(n)]; }

protected:
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;

private:
  bool LeaveCurrent();
  void UpdateApply();

  std::array<std::unique_ptr<RegimePage>, kRegimeTabs> models_;
  GuardedTabs* tabs_;
  QPushButton* apply_;
  QSize fittedHint_;  // the largest size the pages asked for so far
};

}  // namespace kolvat
