#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

// Every core test runs under a comma-decimal locale, where a plain printf("%g") writes "0,5":
// no text of the program may change with the user's locale. Under ctest (KOLVAT_REQUIRE_LOCALE)
// a missing locale is a failure, since the tests would prove nothing in the C locale.
int main(int argc, char** argv) {
  if (std::setlocale(LC_ALL, "ru_RU.UTF-8") == nullptr) {
    const char* required = std::getenv("KOLVAT_REQUIRE_LOCALE");
    if (required != nullptr && std::atoi(required) != 0) {
      std::fprintf(stderr,
                   "error: locale ru_RU.UTF-8 is not installed (KOLVAT_REQUIRE_LOCALE is set); "
                   "generate it, e.g. with ./test.sh\n");
      return 1;
    }
    std::fprintf(stderr, "note: ru_RU.UTF-8 is not installed; the tests run in the C locale\n");
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
