#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/doc/kolvat_doc.h"
#include "core/text/cp1251.h"
#include "tests/support/doc_fakes.h"
#include "tests/support/memory_settings.h"
#include "tests/support/temp_dir.h"

namespace kolvat::test {

// A document over the built-in controller with fakes for the user, the clock and the settings.
struct DocFixture : DocRig {
  MemorySettings settings;
  std::unique_ptr<CKolvatDoc> doc;

  CKolvatDoc& MakeDoc() {
    doc = DocRig::MakeDoc(settings);
    return *doc;
  }
  // One timer tick, the clock advanced by a second first.
  TickResult Tick() {
    ++clock.now;
    return doc->Tick();
  }
};

// A document with its command log on in a file of its own; Entries() gives each line's text
// after its time stamp, in UTF-8, the switching-on entry left out.
struct LoggedDocFixture : DocFixture {
  TempDir dir;
  std::string logPath = dir.File("log.txt");

  LoggedDocFixture() {
    MakeDoc();
    ui.fileChoices.push_back(logPath);
    doc->ToggleCommandLog();
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> entries;
    const std::string text = Cp1251ToUtf8(ReadBytes(logPath));
    std::size_t pos = 0;
    while (pos < text.size()) {
      std::size_t end = text.find("\r\n", pos);
      if (end == std::string::npos) end = text.size();
      const std::string line = text.substr(pos, end - pos);
      const std::size_t stamp = line.find("; ");
      if (line.find("Счетчик времени=") != std::string::npos && stamp != std::string::npos)
        entries.push_back(line.substr(stamp + 2));
      pos = end + 2;
    }
    if (!entries.empty()) entries.erase(entries.begin());  // "Начат лог команд"
    return entries;
  }
};

}  // namespace kolvat::test
