#pragma once

#include <QDialog>

#include "core/doc/table_settings.h"

class QTreeWidget;

namespace kolvat {

class CKolvatDoc;

// Dialog 144 "Установка колонок в таблице": which parameters are in use and the order of the
// table's columns, on copies the frame takes after OK.
class ColumnSettingsDialog : public QDialog {
  Q_OBJECT
public:
  ColumnSettingsDialog(const CKolvatDoc& doc, QWidget* parent = nullptr);

  ColumnSettings Result() const { return model_.Result(); }
  const ColumnDialogModel& Model() const { return model_; }
  // The selected row of list 1244, or -1.
  int SelectedRow() const;

private:
  void Fill();
  void SelectRow(int row);

  ColumnDialogModel model_;
  QTreeWidget* list_ = nullptr;
};

}  // namespace kolvat
