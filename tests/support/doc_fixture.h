#pragma once

#include <memory>

#include "core/doc/kolvat_doc.h"
#include "tests/support/memory_settings.h"
#include "tests/support/doc_fakes.h"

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

}  // namespace kolvat::test
