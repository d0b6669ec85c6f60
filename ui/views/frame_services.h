#pragma once

#include <string_view>

namespace kolvat {

class UserInterface;

// What a view or a dialog asks of the frame around it. The main frame provides it; a view
// tested in a window of its own gets a fake.
class FrameServices {
public:
  virtual ~FrameServices() = default;
  // Boxes and questions, the message line with its idle text, the busy cursor, the beep.
  virtual UserInterface& Prompts() = 0;
  // Status panes 141 and 142: the graph readout under the mouse ("X=%d", "Y=%8.4g").
  virtual void ShowReadout(std::string_view x, std::string_view y) = 0;
};

}  // namespace kolvat
