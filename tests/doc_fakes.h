#pragma once

// Fakes of the user, the clock and the controller rig for tests that build a real document;
// no GoogleTest and no Qt, so both test suites use them.

#include <ctime>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/doc/clock.h"
#include "core/doc/kolvat_doc.h"
#include "core/doc/settings_backend.h"
#include "core/doc/user_interface.h"
#include "core/link/controller_model.h"
#include "core/link/hrd.h"
#include "core/link/serial_port.h"

namespace kolvat::test {

// Answers the document's questions from a script and records what it was shown.
class FakeUi : public UserInterface {
public:
  void MessageBox(std::string_view text) override { messages.emplace_back(text); }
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
  void SetMainTitle(std::string_view title) override { titles.emplace_back(title); }

  std::vector<std::string> messages;
  std::vector<std::string> questions;
  std::vector<std::string> titles;
  std::vector<SaveFileRequest> saveRequests;
  std::deque<Answer> answers;
  std::deque<std::optional<std::string>> fileChoices;  // nullopt = the user cancels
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

// The built-in controller, its link and the fakes a document needs; the settings are the caller's.
struct DocRig {
  ControllerModel model;
  CRS port;
  HRD link{port, model};
  FakeUi ui;
  FakeClock clock;

  std::unique_ptr<CKolvatDoc> MakeDoc(SettingsBackend& settings) {
    return std::make_unique<CKolvatDoc>(link, settings, ui, clock);
  }
};

}  // namespace kolvat::test
