#pragma once

#include <QString>
#include <QWidget>

#include <cstddef>

#include "core/platform/user_interface.h"
#include "core/regimes/field_rules.h"
#include "ui/platform/qt_convert.h"

class QComboBox;
class QDialog;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace kolvat {

// Gives a control its numeric control id as object name, the name tests find it by.
template <class W>
W* WithId(W* control, int id) {
  control->setObjectName(QString::number(id));
  return control;
}

// An edit box that takes at most maxChars characters.
QLineEdit* LimitedEdit(int id, std::size_t maxChars, QWidget* parent);
// Puts the focus in the edit box with id inside page, its text selected, so that a refused
// text can be typed over at once.
void FocusEdit(QWidget* page, int id);
void FocusEdit(QLineEdit* edit);

// Stores a typed text's value into field; a refused text shows its message and takes the focus
// back to edit. False when refused.
template <class T, class Field>
bool TakeTyped(UserInterface& ui, QLineEdit* edit, const Typed<T>& typed, Field& field) {
  if (typed.value) {
    field = static_cast<Field>(*typed.value);
    return true;
  }
  ui.MessageBox(typed.refusal);
  FocusEdit(edit);
  return false;
}

// An editable drop-down list of which only the selected entry counts: typing adds no entry.
QComboBox* EntryCombo(int id, QWidget* parent);

// The cancel button's text in the dialogs the program adds of its own; the long-standing dialogs
// keep "Cancel".
inline constexpr const char* kCancelText = "Отмена";

// The "OK" (id 1, the default button) and "Cancel" (id 2) buttons, right-aligned in one row.
// Cancel rejects; what OK does is the dialog's.
struct OkCancelButtons {
  QHBoxLayout* row = nullptr;
  QPushButton* ok = nullptr;
  QPushButton* cancel = nullptr;
};
OkCancelButtons MakeOkCancel(QDialog* dialog, const char* cancelText = "Cancel");

// Holds a page's controls at their full size; it scrolls only when its window is held lower than
// the page (a small screen), so the window's buttons below it stay in sight.
QScrollArea* PageScroller(QWidget* content, QWidget* parent);

// Grows a top-level window toward its size hint but never beyond the free area of its screen
// (less its frame), and keeps a shown window inside that area.
void FitOnScreen(QWidget& window);

}  // namespace kolvat
