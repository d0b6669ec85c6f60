#pragma once

#include <chrono>

namespace kolvat::test {

// A host whose lookup hangs for kLookupStall and then fails, as behind a dead name server.
inline constexpr const char* kStallingHost = "stalling.kolvat.test";
inline constexpr std::chrono::seconds kLookupStall{8};
// A host the lookup does not know, answered at once.
inline constexpr const char* kMissingHost = "missing.kolvat.test";

}  // namespace kolvat::test
