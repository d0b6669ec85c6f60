/*
 * Drives one regime tab: a working copy of the stored regime and six sub-pages, each holding a
 * page copy. Edits move from a page copy to the working copy through LeavePage, on Yes, or through
 * ApplyPage. Leave then compares the working copy with the stored record. On Yes it writes the
 * regime to the controller's memory and, for the running regime, offers to write it as the current
 * regime as well. Activate reloads everything from the stored record, which drops unwritten
 * changes.
 */
#include "core/regimes/regime_sheet.h"

#include <string>

#include "core/link/hrd.h"
#include "core/platform/busy_frame.h"
#include "core/platform/user_interface.h"
#include "core/text/format.h"

namespace kolvat {

namespace {

constexpr const char* kWriteError = "Ошибка записи в блок";

}  // namespace

std::string RegimeTabCaption(int n) { return Format("Режим %d", n); }

// Page k is built with kind kSubPageOrder[k], so indexes into pages_ follow that order.
RegimePage::RegimePage(const RegimeSheetRecords& records, int n)
    : records_(records), n_(n), working_(records.stored[static_cast<std::size_t>(n)]) {
  for (int k = 0; k < kSubPageCount; ++k)
    pages_[static_cast<std::size_t>(k)] =
        std::make_unique<SubPage>(kSubPageOrder[static_cast<std::size_t>(k)], records.params, n);
}

void RegimePage::Activate() {
  working_ = records_.stored[static_cast<std::size_t>(n_)];
  for (const std::unique_ptr<SubPage>& page : pages_) page->Load(working_);
}

// Reloads the page copy from the working copy. An edit rejected with No on leaving is therefore
// lost here.
PageControls RegimePage::ActivatePage(int k) {
  SubPage& page = Page(k);
  page.Load(working_);
  return page.Show();
}

bool RegimePage::Read(int k, const PageControls& controls) {
  const std::optional<Refusal> refusal = Page(k).Read(controls);
  if (!refusal) return true;
  records_.ui.MessageBox(refusal->message);
  // The callback is optional; without it only the message is shown.
  if (refused) refused(k, refusal->id);
  return false;
}

bool RegimePage::LeavePage(int k, const PageControls& controls) {
  SubPage& page = Page(k);
  if (!Read(k, controls)) return false;
  // Pages with no difference leave without a question.
  if (page.SameAs(working_)) return true;
  switch (records_.ui.Question(page.Question(), UserInterface::Buttons::YesNoCancel)) {
    case UserInterface::Answer::Cancel: return false;
    case UserInterface::Answer::Yes: page.Store(working_); break;
    default: break;  // No: the page copy keeps what was rejected, so leaving the tab asks again
  }
  return true;
}

// Stores even when nothing differs, with no question asked.
bool RegimePage::ApplyPage(int k, const PageControls& controls) {
  if (!Read(k, controls)) return false;
  Page(k).Store(working_);
  return true;
}

bool RegimePage::Leave(const std::function<std::optional<PageControls>(int)>& controlsOf) {
  for (int k = 0; k < kSubPageCount; ++k) {
    const std::optional<PageControls> controls = controlsOf(k);
    if (controls && !LeavePage(k, *controls)) return false;
  }
  RegimData& stored = records_.stored[static_cast<std::size_t>(n_)];
  // A tab whose working copy matches the stored record leaves without any write.
  if (SameBytes(working_, stored)) return true;
  UserInterface& ui = records_.ui;
  const UserInterface::Answer write =
      ui.Question(Format("Данные режима %d были изменены.\nЗаписать в блок?", n_), UserInterface::Buttons::YesNoCancel);
  if (write == UserInterface::Answer::Cancel) return false;
  if (write == UserInterface::Answer::No) return true;

  // A failed write still leaves the new values in the document: the controller may hold them.
  stored = working_;
  RunInBusyFrame(
      ui, "Запись данных в ПЗУ блока...",
      {{[&] { return records_.link.WriteEepRegimData(static_cast<std::uint8_t>(n_), stored); }, kWriteError}});
  // This question comes only when this tab's regime is the one the controller runs.
  if (n_ == records_.current.WorkRegNum) {
    const UserInterface::Answer working =
        ui.Question(Format("Режим %d является рабочим.\nЗаписать его в данные текущего режима?", n_),
                    UserInterface::Buttons::YesNo);
    if (working != UserInterface::Answer::Yes) return true;
    records_.working = working_;
    RunInBusyFrame(ui, "Запись режима в блок",
                   {{[&] { return records_.link.WriteCurRegimData(working_); }, kWriteError}});
  }
  // Set only when the write path is taken. Answering No, or finding no change, leaves the Apply
  // state as it was.
  modified_ = true;
  return true;
}

}  // namespace kolvat
