/*
 * Keeps the document's listener list: Listen adds a listener once, and Forget blanks its slot,
 * leaving the removal of blanks to Compact once no Tell is running.
 */
#include "core/doc/doc_changes.h"

#include <algorithm>

namespace kolvat {

void DocumentChanges::Listen(DocumentListener& listener) {
  if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end()) listeners_.push_back(&listener);
}

void DocumentChanges::Forget(DocumentListener& listener) {
  // Nulled rather than erased, so Tell's index loop does not shift and skip the next listener; the
  // outermost Tell compacts when it ends.
  std::replace(listeners_.begin(), listeners_.end(), &listener, static_cast<DocumentListener*>(nullptr));
  if (telling_ == 0) Compact();
}

void DocumentChanges::Compact() { std::erase(listeners_, nullptr); }

}  // namespace kolvat
