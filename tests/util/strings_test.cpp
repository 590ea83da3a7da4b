/*
 * Pins down the parsing of numbers, their formatting to a width, and the cutting of text into
 * words and lines, mostly as pairs of input and expected output. Positions count from 1: a failed
 * parse puts one in its output, and a search gives 0 for nothing found. The in-place formatter
 * returns the length of its field, which callers add up to set fields side by side.
 */
#include "util/strings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zontal {
namespace {

TEST(ParseInt32, AcceptsAndReportsFailurePositions) {
  struct Case {
    std::string text;
    bool ok;
    // The number read, or on failure the position where reading stopped, leading blanks counted:
    // in " 1 2" it is the blank at 3. A sign with nothing after it gives 2, one past the end.
    int32_t value;
  } cases[] = {
      {"  -12  ", true, -12},
      {"12a", false, 3},
      {"", false, 1},
      {"    ", false, 1},
      {"$1F", true, 31},
      {"$1f", true, 31},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 10},
      {"-", false, 2},
      {"+", false, 2},
      {"$", false, 2},
      {"+7", true, 7},
      {" 1 2", false, 3},
      {"1/", false, 2},
      {"/1", false, 1},
      {"12\t", false, 3},  // only blanks are trimmed
  };
  for (const auto& c : cases) {
    // No case expects this value, so a call that does not write its output fails.
    int32_t v = -999;
    EXPECT_EQ(ParseInt32(c.text, v), c.ok) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
}

TEST(ParseInt16, WrapsToSixteenBits) {
  int16_t v = 0;
  EXPECT_TRUE(ParseInt16("40000", v));
  // 40000 - 65536: a number that fits 32 bits is cut to its low 16 and still counts as success.
  EXPECT_EQ(v, -25536);
  EXPECT_TRUE(ParseInt16("70000", v));
  EXPECT_EQ(v, 4464);
  EXPECT_FALSE(ParseInt16("1x", v));
  EXPECT_EQ(v, 2);
}

TEST(Format, IntRealAndScaled) {
  EXPECT_EQ(FormatInt(0), "0");
  EXPECT_EQ(FormatInt(-45), "-45");
  // The half goes away from zero: -5.25 has an exact binary form, and rounding half to even would
  // give -5.2.
  EXPECT_EQ(FormatReal(-5.25, 6, 1), "  -5.3");
  EXPECT_EQ(FormatReal(850.0, 6, 1), " 850.0");
  EXPECT_EQ(FormatReal(3.14159, 0, 2), "3.14");
  EXPECT_EQ(FormatReal(12345.6, 3, 0), "12346");  // never cut
  EXPECT_EQ(FormatScaled(8500, 6, 1), " 850.0");
  EXPECT_EQ(FormatScaled(75, 6, 1), "   7.5");
  EXPECT_EQ(FormatScaled(-5, 5, 1), " -0.5");
  EXPECT_EQ(FormatScaled(-1005, 5, 1), "-100.5");
  EXPECT_EQ(FormatScaled(10000, 6, 1), "1000.0");
  EXPECT_EQ(FormatScaled(0, 4, 1), " 0.0");
  EXPECT_EQ(FormatScaled(-12, 3, 0), "-12");
  EXPECT_EQ(FormatScaled(5, 8, 3), "   0.005");  // more decimals than figures
  EXPECT_EQ(FormatScaled(-5, 0, 3), "-0.005");
  // The magnitude of INT64_MIN does not fit int64_t, so negating it as a signed number would
  // overflow.
  EXPECT_EQ(FormatScaled(INT64_MIN, 0, 0), "-9223372036854775808");
  EXPECT_EQ(FormatScaled(INT64_MAX, 22, 2), "  92233720368547758.07");
  EXPECT_EQ(FormatScaled(7, 300, 0).size(), 255u);  // widths beyond 255 count as 255
}

TEST(Format, ScaledAroundTheShortAndLongPaths) {
  // Numbers that fill their width exactly, that leave blanks, that need more than the width
  // (their figures counted); figures written two at a time; fields of up to 16 characters
  // blanked 16 at once, longer ones to their width.
  const struct {
    int64_t scaled;
    int width;
    int places;
    const char* text;
  } cases[] = {
      {9, 3, 0, "  9"},
      {10, 3, 0, " 10"},
      {99, 3, 0, " 99"},
      {100, 3, 0, "100"},
      {99999, 7, 1, " 9999.9"},
      {100000, 0, 1, "10000.0"},
      {-100000, 0, 0, "-100000"},
      {12345, 0, 0, "12345"},
      {-9, 2, 1, "-0.9"},
      {5, 20, 1, "                 0.5"},
      {-75, 17, 1, "             -7.5"},
      {7, -3, 0, "7"},  // a negative width counts as 0
      {-99, 3, 0, "-99"},
      {-100, 3, 0, "-100"},
      {9999, 5, 1, "999.9"},
      {10000, 5, 1, "1000.0"},
      {-9999, 6, 1, "-999.9"},
      {-10000, 6, 1, "-1000.0"},
      {0, 0, 0, "0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatScaled(c.scaled, c.width, c.places), c.text)
        << c.scaled << " " << c.width << " " << c.places;
  }
  // In place, nothing beyond 16 characters from the start of a short field is touched.
  char line[40];
  std::fill(std::begin(line), std::end(line), '#');
  EXPECT_EQ(FormatScaledTo(line, 5, 3, 0), 3u);
  EXPECT_EQ(std::string(line, 3), "  5");
  // Characters 3 to 15 go unchecked, since a short field may be blanked 16 at once; a buffer needs
  // that room even for a result of 3.
  EXPECT_EQ(std::string(line + 16, 24), std::string(24, '#'));
}

TEST(Strings, FormatScaledToWritesInPlace) {
  char line[2 * FormatScaledLimit];
  size_t n = FormatScaledTo(line, 8500, 6, 1);
  // Fields go in from left to right, because the blanking of a short one can reach past its end; n
  // is 6 before this call and 12 after it.
  n += FormatScaledTo(line + n, -53, 6, 1);
  EXPECT_EQ(std::string(line, n), " 850.0  -5.3");
  EXPECT_EQ(FormatScaledTo(line, 1, 255, 255), 257u);  // "0." and 255 figures
}

TEST(Strings, PadTrimWordsUpper) {
  EXPECT_EQ(PadLeft("5", '0', 2), "05");
  EXPECT_EQ(PadLeft("123", '0', 2), "123");
  EXPECT_EQ(TrimTrailing("AB \t\r"), "AB");
  EXPECT_EQ(TrimTrailing("   "), "");
  EXPECT_EQ(TrimTrailing(""), "");
  const CharSet comma(",");
  // Words count from 1 and a run of delimiters parts them once, so 345 is the second; a number of
  // 0 or past the last gives an empty string.
  EXPECT_EQ(NthWord(2, ",,12,,345,", comma), "345");
  EXPECT_EQ(NthWord(3, ",,12,,345,", comma), "");
  EXPECT_EQ(NthWord(0, "a b", CharSet(" ")), "");
  EXPECT_EQ(NthWord(1, "  TTAA 70121", CharSet(" ")), "TTAA");
  EXPECT_EQ(UpperChar('q'), 'Q');
  EXPECT_EQ(UpperChar('Q'), 'Q');
  // A0 is a small Cyrillic letter in code page 866 and stays as it is.
  EXPECT_EQ(UpperChar('\xa0'), '\xa0');
  EXPECT_EQ(FindPos("TT", "XTTA"), 2);
  EXPECT_EQ(FindPos("TT", "XA"), 0);
}

TEST(Strings, TextLines) {
  using Lines = std::vector<std::string_view>;
  EXPECT_EQ(TextLines(""), Lines{});
  // An LF ends a line rather than starting another, so no empty line follows b.
  EXPECT_EQ(TextLines("a\r\nb\n"), (Lines{"a", "b"}));
  EXPECT_EQ(TextLines("a\n\nb"), (Lines{"a", "", "b"}));  // an empty line and a last one without LF
  EXPECT_EQ(TextLines("\r\n"), Lines{""});
  EXPECT_EQ(TextLines("a\rb"), Lines{"a\rb"});  // a lone CR inside a line stays
}

TEST(Strings, BlankSeparatedWords) {
  using Words = std::vector<std::string_view>;
  EXPECT_EQ(BlankSeparatedWords(""), Words{});
  EXPECT_EQ(BlankSeparatedWords("   "), Words{});
  // Unlike lines, words are never empty: blanks in front, behind and in runs add nothing.
  EXPECT_EQ(BlankSeparatedWords("  850  12 /// "), (Words{"850", "12", "///"}));
  EXPECT_EQ(BlankSeparatedWords("TTAA"), Words{"TTAA"});
}

}  // namespace
}  // namespace zontal
