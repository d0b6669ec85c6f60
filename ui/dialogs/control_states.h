#pragma once

#include "core/regimes/regime_pages.h"

class QWidget;

namespace kolvat {

// Moves control states between a page's widgets and their ids (object names): edits, statics
// and group boxes take text, check boxes their state, combo boxes their entries and selection.
void ShowControls(QWidget* page, const PageControls& controls);
// The state of every input control (edit, check box, combo box) named by an id.
PageControls ReadControls(const QWidget* page);

}  // namespace kolvat
