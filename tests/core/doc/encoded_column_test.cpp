/*
 * Checks EncodedColumn, which stores decimal numbers parsed from file text in blocks, each block
 * coded in a width that gives every value back exactly. The first test builds 2500 values from
 * repeating texts and appends them in kBlockPoints chunks. It then compares block widths, missing
 * rows, sign and value against the C library's strtod of the same text. The second test covers
 * rows past the end and blocks of default Decimals, which both read as missing and NaN.
 */
#include "core/doc/encoded_column.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "core/text/exact_decimal.h"
#include "tests/support/c_strtod.h"

namespace kolvat {
namespace {

using test::Strtod;

TEST(EncodedColumn, BlocksRoundTripValuesExactlyInTheirNarrowestCode) {
  using Decimal = EncodedColumn::Decimal;
  // ParseFileNumber takes the texts as a file holds them: space-padded, with decimal commas, or
  // blank.
  const auto number = [](const char* text) { return ParseFileNumber(text); };
  struct Case {
    const char* what;
    std::vector<const char*> texts;  // repeated to fill more than one block
    int width;
  };
  const Case cases[] = {
      {"bytes",
       {"   78.25", "   78.31", "    80.5", "      79", "     nan", "    -nan", "     inf", "    -inf", "      -0", ""},
       1},
      {"words across powers", {"   99.94", "   100.1", "   101.3", "    -0.5", "       0"}, 2},
      {"wide range", {"1.234e+04", "-1.234e+04", "0.1234"}, 4},
      {"powers too far apart", {"1e-05", "1.5e+20", "2"}, 8},
      {"mantissas leaving the exact range", {"9007199254740991", "1e-15"}, 8},
      {"beyond exact powers", {"1.234e+30", "4.9e-324", "1e400", "   12.5"}, 8},
      {"commas", {"12,5", "-0,5", "3"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Decimal> values;
    // The index cycles through the texts, and 2500 values fill three blocks, the last one only
    // partly.
    for (std::size_t i = 0; i < 2500; ++i) values.push_back(number(c.texts[i % c.texts.size()]));
    EncodedColumn column;
    for (std::size_t at = 0; at < values.size(); at += EncodedColumn::kBlockPoints) {
      const std::size_t n = std::min(EncodedColumn::kBlockPoints, values.size() - at);
      column.AppendBlock(std::span(values).subspan(at, n));
    }
    // Every block holds the same mix of texts, so all three get the same width.
    EXPECT_EQ(column.BlockWidths(), (std::vector<int>{c.width, c.width, c.width}));
    ASSERT_EQ(column.Size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      std::string text = c.texts[i % c.texts.size()];
      // Commas become points before strtod, which would stop at a comma.
      for (char& ch : text) ch = ch == ',' ? '.' : ch;
      const bool blank = text.find_first_not_of(' ') == std::string::npos;
      ASSERT_EQ(column.IsMissing(i), blank) << i;
      if (blank) continue;
      const double expected = Strtod(text);
      const double got = column.Value(i);
      // The sign is compared on its own, because -0 equals 0 and a NaN equals nothing.
      ASSERT_EQ(std::signbit(got), std::signbit(expected)) << text;
      if (std::isnan(expected))
        ASSERT_TRUE(std::isnan(got)) << text;
      else
        ASSERT_EQ(got, expected) << text;
    }
  }
}

TEST(EncodedColumn, RowsBeyondItAndBlocksOfNothingAreMissing) {
  EncodedColumn column;
  EXPECT_TRUE(column.IsMissing(0));
  EXPECT_TRUE(std::isnan(column.Value(0)));
  // Default Decimals are all missing yet still take up rows and a block of width 1.
  const std::vector<EncodedColumn::Decimal> nothing(10);
  column.AppendBlock(nothing);
  EXPECT_EQ(column.Size(), 10u);
  EXPECT_EQ(column.BlockWidths(), std::vector<int>{1});
  // Rows just past the end and far beyond it read as missing.
  for (std::size_t row : {std::size_t{0}, std::size_t{9}, std::size_t{10}, std::size_t{1} << 40}) {
    EXPECT_TRUE(column.IsMissing(row)) << row;
    EXPECT_TRUE(std::isnan(column.Value(row))) << row;
  }
}

}  // namespace
}  // namespace kolvat
