/*
 * Builds the data table's column list and cell texts, and backs the column settings dialog with
 * working copies of the document's order and use arrays. The dialog edits Order and Use through
 * ColumnDialogModel, and each edit is followed by Refill, which rebuilds the rows and clears
 * Filling until the list calls FillDone. Result then hands both arrays to ApplyTableColumns, which
 * asks before resetting the history, stores them and offers to save them.
 */
#include "core/doc/table_settings.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "core/doc/kolvat_doc.h"
#include "core/doc/settings_store.h"
#include "core/text/format.h"

namespace kolvat {

std::vector<int> TableColumnParams(const ColumnSettings& columns) {
  std::vector<int> params;
  // Slot order comes from ColumnParamNum. The index check runs before ParamUse is read, so a bad
  // number is skipped, not looked up; for example order {3, 0, ...} with only parameter 0 in use
  // yields {0}.
  for (int p : columns.ColumnParamNum)
    if (IsParamIndex(p) && columns.ParamUse[static_cast<std::size_t>(p)] != 0) params.push_back(p);
  return params;
}

std::size_t TableTimeTextInto(std::span<char> out, std::uint32_t time) {
  if (out.empty()) return 0;
  // snprintf returns the length it would have written. The length is capped at the buffer size
  // minus the terminator, so a truncated text reports only what actually sits in out.
  const int n = std::snprintf(out.data(), out.size(), kTimeFormat, static_cast<unsigned>(time));
  if (n < 0) return 0;
  return std::min(static_cast<std::size_t>(n), out.size() - 1);
}

std::size_t TableValueTextInto(std::span<char> out, int param, const HistoryPoint& point) {
  return FormatValueInto(out, PointValue(param, point));
}

std::string TableTimeText(std::uint32_t time) {
  char buf[16];
  return std::string(buf, TableTimeTextInto(buf, time));
}

std::string TableValueText(int param, const HistoryPoint& point) {
  char buf[32];
  return std::string(buf, TableValueTextInto(buf, param, point));
}

ColumnDialogModel::ColumnDialogModel(const CKolvatDoc& doc)
    : Order(doc.Columns.ColumnParamNum), Use(doc.Columns.ParamUse), doc_(doc) {}

void ColumnDialogModel::Refill() {
  Filling = 0;
  rows_.clear();
  for (std::size_t j = 0; j < Order.size(); ++j) {
    const int p = Order[j];
    ColumnDialogRow row;
    // The first parameter the catalogue rejects ends the list, so the slots after it get no row
    // even when they are valid.
    if (!doc_.GetParamInfo(p, &row.longName, &row.kindCode, &row.nickName)) break;
    row.param = p;
    row.paramText = Format(kColumnIndexFormat, static_cast<unsigned>(p));
    row.slotText = Format(kColumnIndexFormat, static_cast<unsigned>(j));
    row.checked = Use[static_cast<std::size_t>(p)] != 0;
    rows_.push_back(std::move(row));
  }
}

void ColumnDialogModel::CheckChanged(int row, bool checked) {
  // Filling == 0 means Refill's own rebuild is in progress, and notifications during it leave Use
  // untouched.
  if (Filling == 0 || row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return;
  ColumnDialogRow& r = rows_[static_cast<std::size_t>(row)];
  r.checked = checked;
  Use[static_cast<std::size_t>(r.param)] = checked ? 1 : 0;
}

int ColumnDialogModel::Up(int selected) {
  if (selected < 1 || selected >= kParamCount) return -1;
  std::swap(Order[static_cast<std::size_t>(selected - 1)], Order[static_cast<std::size_t>(selected)]);
  Refill();
  return selected - 1;
}

int ColumnDialogModel::Down(int selected) {
  // kParamCount - 2 is the last slot that has one below it.
  if (selected < 0 || selected > kParamCount - 2) return -1;
  std::swap(Order[static_cast<std::size_t>(selected)], Order[static_cast<std::size_t>(selected + 1)]);
  Refill();
  return selected + 1;
}

void ColumnDialogModel::ClearAll() {
  Use.fill(0);
  Refill();
}

void ColumnDialogModel::ResetOrder() {
  for (std::size_t j = 0; j < Order.size(); ++j) Order[j] = static_cast<int>(j);
  Refill();
}

bool ApplyTableColumns(CKolvatDoc& doc, const ColumnSettings& columns) {
  if (!doc.ConfirmResetHistory(ResetCause::NewColumns)) return false;
  doc.Columns = columns;
  doc.Changes.SettingsChanged(kSaveTableColumns);
  RememberSettings(doc, kSaveTableColumns);
  return true;
}

void RememberSettings(CKolvatDoc& doc, unsigned mask) {
  if (doc.Ui().Question("Запомнить в реестре?", UserInterface::Buttons::YesNo) == UserInterface::Answer::Yes)
    doc.SaveSettings(mask);
}

}  // namespace kolvat
