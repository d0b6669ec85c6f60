#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "core/platform/user_interface.h"

namespace kolvat {

// One link operation of a command and the box text shown when it fails.
struct LinkStep {
  std::function<int()> run;  // non-zero on success, as the link's operations answer
  const char* failureText;
};

// The frame every command that talks to the controller runs in: its operation text in the
// message line and the busy cursor while the steps run in order; the first failing step ends
// them, its text is shown once the cursor is back, then the idle text. True when all succeeded.
inline bool RunInBusyFrame(UserInterface& ui, std::string_view operationText, const std::vector<LinkStep>& steps) {
  ui.SetStatusText(operationText);
  ui.BeginBusy();
  const char* failure = nullptr;
  for (const LinkStep& step : steps) {
    if (!step.run()) {
      failure = step.failureText;
      break;
    }
  }
  ui.EndBusy();
  if (failure != nullptr) ui.MessageBox(failure);
  ui.SetIdleStatus();
  return failure == nullptr;
}

}  // namespace kolvat
