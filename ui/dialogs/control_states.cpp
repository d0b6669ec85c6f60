/*
 * Moves PageControls, keyed by control id, onto widgets whose object name is that id, and back
 * again. ShowControls looks up each id and sets text, check state or combo entries according to
 * the widget's type. ReadControls walks every descendant and reads only edits, check boxes and
 * combo boxes. Labels and group boxes are shown but never read back.
 */
#include "ui/dialogs/control_states.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "ui/platform/qt_convert.h"

namespace kolvat {

void ShowControls(QWidget* page, const PageControls& controls) {
  for (const auto& [id, state] : controls) {
    // An id with no widget of a handled kind is skipped without notice.
    QWidget* w = page->findChild<QWidget*>(QString::number(id));
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      edit->setText(ToQt(state.text));
    } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
      box->setChecked(state.checked);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      // Entries are replaced, not added to the ones already there.
      combo->clear();
      for (const std::string& item : state.items) combo->addItem(ToQt(item));
      combo->setCurrentIndex(state.index);
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
      label->setText(ToQt(state.text));
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
      group->setTitle(ToQt(state.text));
    }
  }
}

PageControls ReadControls(const QWidget* page) {
  PageControls controls;
  for (const QWidget* w : page->findChildren<QWidget*>()) {
    bool numbered = false;
    const int id = w->objectName().toInt(&numbered);
    // Only numeric names count. Buttons named 1 and 2 pass this test but are none of the three
    // types, so they are skipped below.
    if (!numbered) continue;
    if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
      // An editable combo's own line edit has no id, so only edit boxes land here.
      controls[id].text = edit->text().toStdString();
    } else if (const auto* box = qobject_cast<const QCheckBox*>(w)) {
      controls[id].checked = box->isChecked();
    } else if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
      // Text typed into the combo's edit field selects no entry.
      const int index = combo->currentIndex();
      // For example, with entries "A" and "B", "B" selected and "Bx" typed: index 1, but the texts
      // differ, so -1 is stored.
      const bool typed = combo->isEditable() && index >= 0 && combo->currentText() != combo->itemText(index);
      controls[id].index = typed ? -1 : index;
    }
  }
  return controls;
}

}  // namespace kolvat
