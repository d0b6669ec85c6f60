#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kolvat {

// The save-file filter of the data file and the command log.
inline constexpr const char* kTextFilesFilter = "Текстовые файлы (*.txt)|*.txt|Все файлы (*.*)|*.*||";

// What the document asks of the user's side. The program answers with Qt dialogs; tests answer
// with scripted fakes.
class UserInterface {
public:
  enum class Answer { Yes, No, Cancel };
  enum class Buttons { YesNo, YesNoCancel };
  // What to do when the chosen file exists: confirm replacing it, or confirm appending to it.
  enum class ExistingFile { ConfirmReplace, ConfirmAppend };

  struct SaveFileRequest {
    std::string title;
    std::string defaultExtension;  // without the dot
    std::string initialName;
    std::string filter;  // "Name|*.ext|Name|*.*||"
    ExistingFile existing = ExistingFile::ConfirmReplace;
  };

  virtual ~UserInterface() = default;
  // A message box with an OK button.
  virtual void MessageBox(std::string_view text) = 0;
  virtual Answer Question(std::string_view text, Buttons buttons) = 0;
  // The chosen full path, or nothing when the user cancels (also when an existing file's
  // confirmation is declined).
  virtual std::optional<std::string> ChooseSaveFile(const SaveFileRequest& request) = 0;
  virtual void SetMainTitle(std::string_view title) = 0;
};

}  // namespace kolvat
