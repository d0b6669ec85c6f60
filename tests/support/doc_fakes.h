#pragma once

// Fakes of the user, the clock and the controller rig for tests that build a real document;
// no GoogleTest and no Qt, so both test suites use them.

#include <ctime>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/doc/kolvat_doc.h"
#include "core/link/controller_model.h"
#include "core/link/hrd.h"
#include "core/link/serial_port.h"
#include "core/platform/clock.h"
#include "core/platform/settings_backend.h"
#include "core/platform/user_interface.h"
#include "tests/support/memory_settings.h"

namespace kolvat::test {

// Answers the program's questions from a script and records what it was shown and told.
class FakeUi : public UserInterface {
public:
  void MessageBox(std::string_view text) override {
    messages.emplace_back(text);
    if (whileMessageShown) whileMessageShown();
  }
  Answer Question(std::string_view text, Buttons) override {
    questions.emplace_back(text);
    if (answers.empty()) return Answer::No;
    Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  std::optional<std::string> ChooseSaveFile(const SaveFileRequest& request) override {
    saveRequests.push_back(request);
    if (fileChoices.empty()) return std::nullopt;
    std::optional<std::string> c = fileChoices.front();
    fileChoices.pop_front();
    return c;
  }
  std::optional<std::string> ChooseOpenFile(std::string_view title, std::string_view,
                                            std::string_view folder) override {
    openTitles.emplace_back(title);
    openFolders.emplace_back(folder);
    if (openChoices.empty()) return std::nullopt;
    std::optional<std::string> c = openChoices.front();
    openChoices.pop_front();
    return c;
  }
  std::optional<std::uint32_t> ChooseColour(std::uint32_t initial) override {
    colourRequests.push_back(initial);
    if (colourChoices.empty()) return std::nullopt;
    std::optional<std::uint32_t> c = colourChoices.front();
    colourChoices.pop_front();
    return c;
  }
  void SetMainTitle(std::string_view title) override { titles.emplace_back(title); }
  void SetStatusText(std::string_view text) override { statusTexts.emplace_back(text); }
  void SetIdleStatus() override { statusTexts.emplace_back(kIdleStatusText); }
  void BeginBusy() override { ++busyDepth; }
  void EndBusy() override { --busyDepth; }
  void Beep() override { ++beeps; }

  std::vector<std::string> messages;
  std::vector<std::string> questions;
  std::vector<std::string> titles;
  std::vector<SaveFileRequest> saveRequests;
  std::vector<std::string> statusTexts;  // message line texts in order, the idle text included
  int busyDepth = 0;
  int beeps = 0;
  std::deque<Answer> answers;
  std::deque<std::optional<std::string>> fileChoices;  // nullopt = the user cancels
  std::vector<std::string> openTitles;
  std::vector<std::string> openFolders;
  std::vector<std::uint32_t> colourRequests;
  std::deque<std::optional<std::uint32_t>> colourChoices;  // nullopt = the user cancels
  std::deque<std::optional<std::string>> openChoices;      // nullopt = the user cancels
  // Runs while a message box is open, as the timer does inside a real one.
  std::function<void()> whileMessageShown;
};

// A clock that stands still until told to move; local time is UTC so tests are zone-proof.
class FakeClock : public Clock {
public:
  std::time_t Now() override { return now; }
  std::tm Local(std::time_t t) override {
    std::tm out{};
    gmtime_r(&t, &out);
    return out;
  }
  std::time_t now = 1267798029;  // 05.03.2010 14:07:09 UTC
};

// The one door of tests into the document's inside.
}  // namespace kolvat::test

namespace kolvat {
struct DocTestAccess {
  // Caps the history at a number of blocks, so reaching the cap acts as running out of memory.
  static void LimitHistory(CKolvatDoc& doc, std::size_t blocks) { doc.History.SetBlockLimit(blocks); }
};
}  // namespace kolvat

namespace kolvat::test {

// Port settings whose stored number "COM0" names no device, so that a port built on them never
// opens or reconfigures the machine's serial ports.
inline SettingsBackend& WithoutDevice(MemorySettings& settings) {
  settings.values["RS-232/ComPortNumber"] = 0;
  return settings;
}

// A serial port for code that needs one but no device.
struct IdlePort {
  MemorySettings settings;
  FakeUi ui;
  CRS port{WithoutDevice(settings), ui};
};

// The built-in controller, its link and the fakes a document needs; the document's settings are
// the caller's, the port has its own.
struct DocRig {
  ControllerModel model;
  FakeUi ui;
  FakeClock clock;
  MemorySettings portSettings;
  CRS port{WithoutDevice(portSettings), ui};
  HRD link{port, model};

  std::unique_ptr<CKolvatDoc> MakeDoc(SettingsBackend& settings) {
    return std::make_unique<CKolvatDoc>(link, settings, ui, clock);
  }
};

}  // namespace kolvat::test
