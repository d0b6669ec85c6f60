#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kolvat {

// The message line's text while no operation runs.
inline constexpr const char* kIdleStatusText = "Ready";

// The save-file filter of the data file and the command log.
inline constexpr const char* kTextFilesFilter = "Текстовые файлы (*.txt)|*.txt|Все файлы (*.*)|*.*||";

// What the program's core asks of the user's side: boxes, questions, the file dialogs, the window
// title, the message line, the busy cursor and the warning sound. The program answers with Qt;
// tests answer with one scripted fake.
class UserInterface {
public:
  enum class Answer { Yes, No, Cancel };
  enum class Buttons { YesNo, YesNoCancel };
  // What to do when the chosen file exists: confirm replacing it, or confirm appending to it.
  enum class ExistingFile { ConfirmReplace, ConfirmAppend };

  struct SaveFileRequest {
    std::string title;
    std::string defaultExtension;  // without the dot
    std::string initialName;       // a file name: a folder part is ignored
    std::string filter;            // "Name|*.ext|Name|*.*||"
    ExistingFile existing = ExistingFile::ConfirmReplace;
    // The folder of the last file used for this purpose, or "": the dialog opens in
    // StartFolder(folder, the user's documents folder, the home folder).
    std::string folder;
  };

  virtual ~UserInterface() = default;
  // A message box with an OK button.
  virtual void MessageBox(std::string_view text) = 0;
  virtual Answer Question(std::string_view text, Buttons buttons) = 0;
  // The chosen full path, or nothing when the user cancels (also when an existing file's
  // confirmation is declined).
  virtual std::optional<std::string> ChooseSaveFile(const SaveFileRequest& request) = 0;
  // An existing file to open, or nothing when the user cancels. The dialog opens as a save
  // request with the same folder does.
  virtual std::optional<std::string> ChooseOpenFile(std::string_view title, std::string_view filter,
                                                    std::string_view folder) = 0;
  // The colour chooser (any solid colour), opened with initial; colours are 0x00BBGGRR. Nothing
  // when the user cancels.
  virtual std::optional<std::uint32_t> ChooseColour(std::uint32_t initial) = 0;
  virtual void SetMainTitle(std::string_view title) = 0;
  // The main window's message line: an operation's text while it runs ...
  virtual void SetStatusText(std::string_view text) = 0;
  // ... and the idle text kIdleStatusText after it.
  virtual void SetIdleStatus() = 0;
  // The busy (wait) cursor over the whole program from BeginBusy to the matching EndBusy;
  // the calls nest.
  virtual void BeginBusy() = 0;
  virtual void EndBusy() = 0;
  // The system's warning sound.
  virtual void Beep() = 0;
};

}  // namespace kolvat
