#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/doc/catalogue.h"
#include "core/doc/display_settings.h"

// What the parameter names dialog (143) and the displayed-parameters dialog (145) show and
// store, apart from their widgets.
namespace kolvat {

class CKolvatDoc;
struct EepParams;

// Dialog 143: a working copy of the long names and the parameter being edited.
class NamesDialogModel {
public:
  explicit NamesDialogModel(const ParamNameSettings& names) : Names(names) {}

  ParamNameSettings Names;
  int Sel = 0;

  // A choice in the list; one that leaves nothing chosen (or names no parameter) is ignored.
  void Select(int index);
  // "<-- Изменить Имя": the edit's text, as typed, becomes the name of Sel.
  // The refusal of a name no name may hold (core/text/typed_name), then nothing changes; "" when
  // the name of Sel is now text.
  std::string Rename(const std::string& text);

  std::string NickText(const EepParams& params) const;  // the NickName slot of Sel
  std::string IndexText() const;                        // "%2d"
  std::string KindText() const;                         // "Т%1u", "D%1u" ...
  const std::string& NameText() const { return Names.ParamName[static_cast<std::size_t>(Sel)]; }
};

// Dialog 143 accepted: the names go to the document and are saved on a Yes.
void ApplyParamNames(CKolvatDoc& doc, const ParamNameSettings& names);
// Dialog "Уст. Вывод.Парам" accepted: the panel's fields take their parameters, saved on a Yes.
void ApplyViewParams(CKolvatDoc& doc, const PanelFieldSettings& panel);
// A panel field's own dialog chose param for field; kept until the settings are saved.
void SetPanelField(CKolvatDoc& doc, int field, int param);

// Dialog 145: the parameters a panel field may show (the analogue-valued 0..15).
inline constexpr int kViewParamChoices = 16;
// "%s (%2s)" of each choosable parameter's long name and nickname, in catalogue order, so that
// entry i is parameter i.
std::vector<std::string> ViewParamEntries(const ParamNameSettings& names, const EepParams& params);
// The entry a field opens with: its parameter, or -1 (nothing) for one that cannot be chosen.
int ViewParamEntryOf(int viewParam);

}  // namespace kolvat
