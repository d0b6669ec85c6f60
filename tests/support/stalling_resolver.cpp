// A name lookup of the tests' own: linked into a test program, this getaddrinfo stands in for the
// C library's (the program's own definition comes first for every library it loads). Two made-up
// hosts behave as a broken network would; every other name goes to the real lookup.
#include "tests/support/stalling_resolver.h"

#include <dlfcn.h>
#include <netdb.h>

#include <chrono>
#include <cstring>
#include <thread>

extern "C" int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints, struct addrinfo** res) {
  using Real = int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**);
  static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "getaddrinfo"));
  if (node != nullptr && std::strcmp(node, kolvat::test::kStallingHost) == 0) {
    std::this_thread::sleep_for(kolvat::test::kLookupStall);
    return EAI_AGAIN;
  }
  if (node != nullptr && std::strcmp(node, kolvat::test::kMissingHost) == 0) return EAI_NONAME;
  return real(node, service, hints, res);
}
