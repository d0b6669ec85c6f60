#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/doc/catalogue.h"
#include "core/doc/display_settings.h"
#include "core/doc/history_point.h"

// The data table's columns and cell texts, and the column settings dialog's list as a small
// model the dialog only shows.
namespace kolvat {

class CKolvatDoc;

inline constexpr const char* kTimeHeading = "Time";
inline constexpr const char* kTimeFormat = "%6u";
// Column widths as the original list control had them, in its pixels; other toolkits keep the
// proportion.
inline constexpr int kTimeColumnWidth = 50;
inline constexpr int kValueColumnWidth = 60;

// The catalogue parameter of each table column after "Time", in slot order: a slot shows its
// parameter only when it is a catalogue index in use. Stored settings are not checked on
// loading, so anything outside 0..29 simply gives no column.
std::vector<int> TableColumnParams(const ColumnSettings& columns);

// "%6u" of the point's time and "%8.4g" of one parameter of it, written into out without
// allocating (the table asks for them on every paint); return the length.
std::size_t TableTimeTextInto(std::span<char> out, std::uint32_t time);
std::size_t TableValueTextInto(std::span<char> out, int param, const HistoryPoint& point);
std::string TableTimeText(std::uint32_t time);
std::string TableValueText(int param, const HistoryPoint& point);

// One row of the column settings list (dialog 144).
struct ColumnDialogRow {
  std::string longName;
  std::string kindCode;
  std::string nickName;
  std::string paramText;  // "%02u" of the parameter
  std::string slotText;   // "%02u" of the column slot
  int param = 0;
  bool checked = false;
  bool operator==(const ColumnDialogRow&) const = default;
};

// Dialog 144's working copies and list operations. Rows() follow Order slot by slot and stop at
// the first slot the catalogue cannot describe (every slot before the parameter block is read).
class ColumnDialogModel {
public:
  explicit ColumnDialogModel(const CKolvatDoc& doc);

  std::array<int, kParamCount> Order{};
  std::array<int, kParamCount> Use{};
  // 0 while the list is being filled: the check-box notifications that filling itself causes
  // are not the user's.
  int Filling = 1;

  // Rebuilds the rows and leaves Filling at 0; the list calls FillDone once it shows them.
  void Refill();
  void FillDone() { Filling = 1; }
  const std::vector<ColumnDialogRow>& Rows() const { return rows_; }

  // The user (un)checked a row; ignored while filling and for a row the list does not hold.
  void CheckChanged(int row, bool checked);
  // "Вверх" / "Вниз" on the selected row (-1: none): the row to select afterwards, or -1 when
  // nothing moved.
  int Up(int selected);
  int Down(int selected);
  void ClearAll();    // "Очистить все"
  void ResetOrder();  // "СбросПорядка"

  ColumnSettings Result() const { return {Use, Order}; }

private:
  const CKolvatDoc& doc_;
  std::vector<ColumnDialogRow> rows_;
};

// The columns dialog was accepted. New columns reset the history, so when it holds points the user
// is asked first; on No nothing changes and false is returned. Otherwise the document takes the
// copies, they are saved on a Yes to "Запомнить в реестре?", and the table and the history reset
// follow in the frame.
bool ApplyTableColumns(CKolvatDoc& doc, const ColumnSettings& columns);

// "Запомнить в реестре?": on Yes the groups of mask are saved.
void RememberSettings(CKolvatDoc& doc, unsigned mask);

}  // namespace kolvat
