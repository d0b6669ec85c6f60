/*
 * Implements the models and apply steps of the parameter-names and panel-field dialogs.
 * NamesDialogModel edits a copy of the names, and Sel picks the parameter whose name, nickname,
 * index and kind texts are shown. The apply functions copy accepted settings into the document,
 * mark them changed and pass them to RememberSettings. SetPanelField only marks its change.
 */
#include "core/doc/param_dialogs.h"

#include "core/text/typed_name.h"

#include "core/doc/kolvat_doc.h"
#include "core/doc/settings_store.h"
#include "core/doc/table_settings.h"
#include "core/link/records.h"
#include "core/text/format.h"

namespace kolvat {

void NamesDialogModel::Select(int index) {
  // An invalid index leaves Sel as it was, so Sel stays usable for indexing in Rename and
  // NameText.
  if (IsParamIndex(index)) Sel = index;
}

std::string NamesDialogModel::Rename(const std::string& text) {
  std::string refusal = NameRefusal("Длинное имя", text);
  // The name changes only when NameRefusal returns an empty refusal.
  if (refusal.empty()) Names.ParamName[static_cast<std::size_t>(Sel)] = text;
  return refusal;
}

std::string NamesDialogModel::NickText(const EepParams& params) const {
  return NickNameText(params, NickSlotOfParam(Sel));
}

std::string NamesDialogModel::IndexText() const { return Format(kNamesIndexFormat, Sel); }

std::string NamesDialogModel::KindText() const { return KindCodeForNamesDialog(Sel); }

void ApplyParamNames(CKolvatDoc& doc, const ParamNameSettings& names) {
  doc.Names = names;
  doc.Changes.SettingsChanged(kSaveParamNames);
  RememberSettings(doc, kSaveParamNames);
}

void ApplyViewParams(CKolvatDoc& doc, const PanelFieldSettings& panel) {
  doc.Panel = panel;
  doc.Changes.SettingsChanged(kSaveViewParams);
  RememberSettings(doc, kSaveViewParams);
}

void SetPanelField(CKolvatDoc& doc, int field, int param) {
  // A field outside ViewParamsNum is ignored. param is stored unchecked; the panel shows an
  // out-of-range one as empty text.
  if (field < 0 || static_cast<std::size_t>(field) >= doc.Panel.ViewParamsNum.size()) return;
  doc.Panel.ViewParamsNum[static_cast<std::size_t>(field)] = param;
  doc.Changes.SettingsChanged(kSaveViewParams);
}

std::vector<std::string> ViewParamEntries(const ParamNameSettings& names, const EepParams& params) {
  std::vector<std::string> entries;
  for (int i = 0; i < kViewParamChoices; ++i)
    entries.push_back(Format(kShownParamFormat, names.ParamName[static_cast<std::size_t>(i)],
                             NickNameText(params, NickSlotOfParam(i))));
  return entries;
}

// For example, 15 gives 15, while 16 or -3 gives -1.
int ViewParamEntryOf(int viewParam) { return viewParam >= 0 && viewParam < kViewParamChoices ? viewParam : -1; }

}  // namespace kolvat
