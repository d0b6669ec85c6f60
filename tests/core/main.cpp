#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>

// Every core test runs under a comma-decimal locale, where a plain printf("%g") writes "0,5":
// no text of the program may change with the user's locale.
int main(int argc, char** argv) {
  if (std::setlocale(LC_ALL, "ru_RU.UTF-8") == nullptr)
    std::fprintf(stderr, "note: ru_RU.UTF-8 is not installed; the tests run in the C locale\n");
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
