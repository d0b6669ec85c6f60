/*
 * Checks how DocumentChanges passes each document event to its listeners. Listeners are told in
 * the order they first called Listen, a repeated Listen adds no second entry, and Forget takes
 * effect even while an event is being delivered. Recorder listeners append a "name: event" line to
 * a shared vector, and an optional onHear hook lets a test change the listener set from inside
 * delivery. A table-driven test then runs each document operation on a fresh DocFixture and
 * compares the lines heard with what that operation should announce.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/doc/doc_changes.h"
#include "core/doc/kolvat_doc.h"
#include "core/doc/panel_commands.h"
#include "core/doc/param_dialogs.h"
#include "core/doc/settings_store.h"
#include "core/doc/table_settings.h"
#include "core/doc/transfer_commands.h"
#include "core/graph/graph_settings_edit.h"
#include "tests/support/doc_fixture.h"

namespace kolvat {
namespace {

using test::DocFixture;
using Failure = ControllerModel::Failure;

// Writes down every event it hears, as a line each, with its name before it.
class Recorder : public DocumentListener {
public:
  // heard_ is held by reference, so the vector must outlive the Recorder. Several recorders
  // sharing one vector write into one sequence, which is how the tests read the delivery order
  // across listeners.
  Recorder(std::string name, std::vector<std::string>& heard) : name_(std::move(name)), heard_(heard) {}
  void CurrentDataRead(bool ok) override { Note(ok ? "read ok" : "read failed"); }
  void PointAppended() override { Note("point"); }
  void HistoryReset() override { Note("reset"); }
  void SettingsChanged(unsigned mask) override { Note("settings " + std::to_string(mask)); }
  void RecordsChanged(unsigned records) override { Note("records " + std::to_string(records)); }
  void StatusChanged() override { Note("status"); }
  std::function<void()> onHear;

private:
  // The hook runs after the line is stored, so a hook that changes the listener set acts with its
  // own event already recorded.
  void Note(const std::string& what) {
    heard_.push_back(name_ + ": " + what);
    if (onHear) onHear();
  }
  std::string name_;
  std::vector<std::string>& heard_;
};

TEST(DocumentChanges, ListenersHearInTheOrderTheyStartedListeningAndOnlyOnce) {
  DocumentChanges changes;
  std::vector<std::string> heard;
  Recorder frame("frame", heard), panel("panel", heard), table("table", heard);
  changes.Listen(frame);
  changes.Listen(panel);
  changes.Listen(table);
  // The expected lines below hold frame exactly once and in first place, so the second Listen
  // neither duplicates nor moves it.
  changes.Listen(frame);  // again: still once, still first
  changes.PointAppended();
  EXPECT_EQ(heard, (std::vector<std::string>{"frame: point", "panel: point", "table: point"}));
}

TEST(DocumentChanges, AListenerForgottenWhileAnEventIsToldHearsNothingMore) {
  DocumentChanges changes;
  std::vector<std::string> heard;
  Recorder first("first", heard), second("second", heard), late("late", heard);
  changes.Listen(first);
  changes.Listen(second);
  // The first to hear closes the second and makes a new listener: the second hears nothing, the
  // new one hears the next event.
  first.onHear = [&] {
    changes.Forget(second);
    changes.Listen(late);
    first.onHear = nullptr;
  };
  changes.StatusChanged();
  changes.HistoryReset();
  // late hears the status event that was still being delivered when it was added, and second hears
  // neither event although it was listening when delivery began.
  EXPECT_EQ(heard, (std::vector<std::string>{"first: status", "late: status", "first: reset", "late: reset"}));
}

// What each document operation announces, in order.
TEST(DocumentChanges, EachOperationAnnouncesWhatItChanged) {
  // The records mask expected from reading the current parameters is these two record bits
  // together.
  const unsigned regimAndParams = kWorkRegimRecord | kParamsRecord;
  const struct {
    const char* operation;
    std::function<void(DocFixture&)> run;
    std::vector<std::string> heard;
  } cases[] = {
      {"a tick that is not a sampling tick",
       [](DocFixture& f) {
         // With SampleDivisor at 3, a single tick is not a sampling tick, so nothing is announced.
         f.doc->SampleDivisor = 3;
         f.Tick();
       },
       {}},
      {"a tick that only shows", [](DocFixture& f) { f.Tick(); }, {"read ok", "status"}},
      {"a tick that accumulates",
       [](DocFixture& f) {
         // Monitoring turned on makes the tick append a point, which is announced between the read
         // and the status.
         f.doc->ToggleMonitoring();
         f.Tick();
       },
       {"read ok", "point", "status"}},
      {"a tick whose read fails",
       [](DocFixture& f) {
         // Failure::Once makes only this tick's read fail.
         f.model.FailOperation(LinkOp::ReadCurData, Failure::Once);
         f.Tick();
       },
       {"read failed", "status"}},
      {"the history reset", [](DocFixture& f) { f.doc->ResetHistory(); }, {"reset", "status"}},
      {"names", [](DocFixture& f) { ApplyParamNames(*f.doc, f.doc->Names); }, {"settings 1"}},
      {"table columns", [](DocFixture& f) { ApplyTableColumns(*f.doc, f.doc->Columns); }, {"settings 6"}},
      {"the panel's parameters", [](DocFixture& f) { ApplyViewParams(*f.doc, f.doc->Panel); }, {"settings 8"}},
      {"one panel field", [](DocFixture& f) { SetPanelField(*f.doc, 2, 5); }, {"settings 8"}},
      {"a panel field out of range", [](DocFixture& f) { SetPanelField(*f.doc, 99, 5); }, {}},
      {"lamp colours",
       [](DocFixture& f) { ApplyLogInpColours(*f.doc, f.doc->LogInpColours); },
       {"settings " + std::to_string(kSaveLogInpColours)}},
      {"graph settings",
       [](DocFixture& f) {
         ApplyGraphSettings(*f.doc, f.doc->Changes, CopyGraphSettings(f.doc->Graphs, f.doc->SelGraph), nullptr,
                            nullptr);
       },
       {"settings " + std::to_string(kSaveGraphSettings)}},
      {"reading the current data", [](DocFixture& f) { ReadCurrentData(*f.doc); }, {"records 1"}},
      {"reading the current parameters",
       [](DocFixture& f) { ReadCurrentParams(*f.doc); },
       {"records " + std::to_string(regimAndParams)}},
      {"a failed read",
       [](DocFixture& f) {
         f.model.FailOperation(LinkOp::ReadEepParams, Failure::Once);
         ReadCurrentParams(*f.doc);
       },
       {}},
      {"reading every record", [](DocFixture& f) { ReadAllFromController(*f.doc); }, {"records 15"}},
      {"a quick edit",
       [](DocFixture& f) { ApplyQuickEdit(*f.doc, QuickEdit::LogicOutputs, 0, f.doc->WorkRegim); },
       {"records 2"}},
      {"start", [](DocFixture& f) { SendStartStop(*f.doc, true); }, {"records 1"}},
      {"a regime change",
       [](DocFixture& f) {
         // The No answer is queued for the question ChangeRegime asks, and the change still goes
         // through with its records announcement. The Cancel case below announces nothing.
         f.ui.answers.push_back(UserInterface::Answer::No);
         // Adding one modulo 8 picks a regime other than the current one and wraps 7 round to 0.
         ChangeRegime(*f.doc, (f.doc->Current.WorkRegNum + 1) % 8);
       },
       {"records 3"}},
      {"a regime change cancelled",
       [](DocFixture& f) {
         f.ui.answers.push_back(UserInterface::Answer::Cancel);
         ChangeRegime(*f.doc, (f.doc->Current.WorkRegNum + 1) % 8);
       },
       {}},
  };
  for (const auto& c : cases) {
    // A fresh fixture for each case keeps one case's document state out of the next.
    DocFixture f;
    f.MakeDoc();
    f.Tick();  // a record read once, so the regime selector has a regime to change from
    std::vector<std::string> heard;
    Recorder recorder("doc", heard);
    // Listening starts only after construction and the preparatory tick, so only the case's own
    // operation is recorded.
    f.doc->Changes.Listen(recorder);
    c.run(f);
    // The recorder is forgotten before it goes out of scope, so the document keeps no reference to
    // a destroyed listener.
    f.doc->Changes.Forget(recorder);
    std::vector<std::string> expected;
    // Prefixes are added here so the case table can list bare event names.
    for (const std::string& e : c.heard) expected.push_back("doc: " + e);
    EXPECT_EQ(heard, expected) << c.operation;
  }
}

}  // namespace
}  // namespace kolvat
