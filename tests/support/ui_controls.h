#pragma once

// Finding a dialog's controls by their numeric ids, as the UI tests do. Qt only.

#include <QLabel>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace kolvat::test {

// The control with object name id; a missing one ends the test program with its id, rather than
// letting a null pointer crash somewhere later.
template <class W>
W* Control(const QWidget& parent, int id) {
  W* w = parent.findChild<W*>(QString::number(id));
  if (w == nullptr) {
    std::fprintf(stderr, "no control %d of the wanted type in %s\n", id, qPrintable(parent.objectName()));
    std::abort();
  }
  return w;
}

// The texts of every label of a widget, in creation order.
inline QStringList LabelTexts(const QWidget& parent) {
  QStringList out;
  for (const QLabel* l : parent.findChildren<QLabel*>()) out << l->text();
  return out;
}

}  // namespace kolvat::test
