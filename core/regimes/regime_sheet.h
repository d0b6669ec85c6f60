#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "core/regimes/regime_pages.h"

// The regime settings sheet: eight regime tabs, each with its working copy of the regime and six
// sub-pages with their page copies. The document's regime record is what the controller's
// memory holds; leaving a tab with changes asks, writes, and for the running regime asks again.
namespace kolvat {

class HRD;
class UserInterface;

inline constexpr int kRegimeTabs = 8;
inline constexpr const char* kRegimeSheetTitle = "Установки параметров режимов работы";

// What the sheet edits and talks through: the document lends its records, link and prompts.
struct RegimeSheetRecords {
  std::array<RegimData, kRegimeTabs>& stored;  // the controller's stored regimes, as last read or written
  RegimData& working;                          // the regime the controller runs
  const EepParams& params;
  const CurData& current;  // its WorkRegNum names the running regime
  HRD& link;
  UserInterface& ui;
};

// "Режим 0" ... "Режим 7".
std::string RegimeTabCaption(int n);

// One regime tab.
class RegimePage {
public:
  RegimePage(const RegimeSheetRecords& records, int n);

  int Number() const { return n_; }
  const RegimData& Working() const { return working_; }
  SubPage& Page(int k) { return *pages_[static_cast<std::size_t>(k)]; }
  // Written to the controller since the sheet's Apply last took it (the Apply button's state).
  bool Modified() const { return modified_; }
  void ClearModified() { modified_ = false; }

  // The tab becomes current: working copy <- the document's record, every page copy <- its
  // block. Changes not written are dropped here.
  void Activate();
  // Sub-page k becomes current: page copy <- its block; the controls to show.
  PageControls ActivatePage(int k);
  // Leaving sub-page k with its controls as they stand: read them; on a difference ask, Yes
  // keeping them in the working copy. False (Cancel, or a text refused) keeps the sub-page current.
  bool LeavePage(int k, const PageControls& controls);
  // "Применить" of sub-page k: read, and keep without a question. False when a text is refused.
  bool ApplyPage(int k, const PageControls& controls);
  // Leaving the tab (another tab, OK or Apply): each sub-page that has controls (controlsOf
  // gives nothing for one never shown) is left in turn, then the working copy is compared
  // with the document; the write questions follow. False keeps the tab current.
  bool Leave(const std::function<std::optional<PageControls>(int)>& controlsOf);

  // Told, after the refusal's message, which sub-page and edit box hold a refused text, so that
  // the focus goes back there.
  std::function<void(int k, int id)> refused;

private:
  // Reads sub-page k; a refused text is shown and reported, and false returned.
  bool Read(int k, const PageControls& controls);

  RegimeSheetRecords records_;
  int n_;
  RegimData working_;
  std::array<std::unique_ptr<SubPage>, kSubPageCount> pages_;
  bool modified_ = false;
};

}  // namespace kolvat
