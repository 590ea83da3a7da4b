/*
 * Checks calendar arithmetic on day numbers, which count from 0 for 1 January 1900 to 65378 for 31
 * December 2078, with NoDate for whatever has no number. Encoding and decoding are checked against
 * each other first, and the later tests use encoding to state their expected days. The rest covers
 * shifting by months, reading and writing dates by a picture, two-figure years and the stricter
 * ISO form.
 */
#include "util/dates.h"

#include <gtest/gtest.h>

namespace zontal {
namespace {

TEST(Dates, CalendarRules) {
  EXPECT_TRUE(LeapYear(1996));
  EXPECT_TRUE(LeapYear(2000));
  EXPECT_FALSE(LeapYear(1900));
  EXPECT_FALSE(LeapYear(2100));
  // 2000 is a leap year as a multiple of 400, but 4000 is expected to be a common one.
  EXPECT_FALSE(LeapYear(4000));
  EXPECT_EQ(MonthLength(2, 96), 29);
  // A month that does not exist has length 0, so no day fits in it.
  EXPECT_EQ(MonthLength(13, 1996), 0);
  EXPECT_FALSE(DateIsValid(29, 2, 1900));
  EXPECT_TRUE(DateIsValid(29, 2, 2000));
  EXPECT_FALSE(DateIsValid(1, 1, 2079));
  EXPECT_FALSE(DateIsValid(0, 1, 2000));
}

TEST(Dates, EncodeDecodeRoundTrip) {
  struct Case {
    int16_t d, m, y;
    DayNumber n;
  } cases[] = {{1, 1, 1900, 0},       {28, 2, 1900, 58},   {1, 3, 1900, 59},   {29, 2, 2000, 36583},
               {31, 12, 2078, 65378}, {1, 1, 1996, 35063}, {5, 3, 1996, 35127}};
  // For 5 March 1996, 35063 for 1 January plus 31 and 29 for the two months plus 4 gives 35127.
  // The neighbours 58 and 59 show that 1900 has no 29 February.
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeDayNumber(c.d, c.m, c.y), c.n);
    int16_t d, m, y;
    DecodeDayNumber(c.n, d, m, y);
    EXPECT_EQ(d, c.d);
    EXPECT_EQ(m, c.m);
    EXPECT_EQ(y, c.y);
  }
  EXPECT_EQ(EncodeDayNumber(5, 3, 96), 35127);
  EXPECT_EQ(EncodeDayNumber(1, 1, 2079), NoDate);
  // Starting from 1 shows that decoding NoDate overwrites the outputs instead of leaving them as
  // they were.
  int16_t d = 1, m = 1, y = 1;
  DecodeDayNumber(NoDate, d, m, y);
  EXPECT_EQ(d + m + y, 0);
  // Every day number of the range decodes to the date that encodes to it.
  for (int n = 0; n <= 65378; ++n) {
    DecodeDayNumber(static_cast<DayNumber>(n), d, m, y);
    // ASSERT stops at the first mismatch, so one error does not print thousands of failures.
    ASSERT_EQ(EncodeDayNumber(d, m, y), n);
  }
}

TEST(Dates, Shift) {
  auto date = [](int d, int m, int y) {
    return EncodeDayNumber(static_cast<int16_t>(d), static_cast<int16_t>(m),
                           static_cast<int16_t>(y));
  };
  // A day beyond the end of the new month runs on into the next one and is not cut back: 31
  // February 1996 is two days past the 29th, hence 2 March. In 1997 February has 28 days, which
  // gives 3 March.
  EXPECT_EQ(ShiftDayNumber(date(31, 1, 1996), 0, 1, 0), date(2, 3, 1996));
  EXPECT_EQ(ShiftDayNumber(date(31, 1, 1997), 0, 1, 0), date(3, 3, 1997));
  EXPECT_EQ(ShiftDayNumber(date(30, 3, 2026), 0, 1, 0), date(30, 4, 2026));
  EXPECT_EQ(ShiftDayNumber(date(31, 3, 2026), 0, 1, 0), date(1, 5, 2026));
  EXPECT_EQ(ShiftDayNumber(date(2, 4, 2026), 0, -1, 0), date(2, 3, 2026));
  EXPECT_EQ(ShiftDayNumber(date(15, 1, 2026), 0, -1, 0), date(15, 12, 2025));
  // The result would be 1 January 2079, one day past the last day number.
  EXPECT_EQ(ShiftDayNumber(date(1, 12, 2078), 0, 1, 0), NoDate);
  EXPECT_EQ(ShiftDayNumber(NoDate, 0, 1, 0), NoDate);
  // 25 months carry two whole years and one month.
  EXPECT_EQ(ShiftDayNumber(date(1, 1, 2000), 0, 25, 0), date(1, 2, 2002));
}

TEST(Dates, PicturesReadAndWrite) {
  const DateDefaults after_startup{2026, 13};
  int16_t d, m, y;
  EXPECT_TRUE(ParseDateText("dd/mm/yyyy", "05/03/1996", after_startup, d, m, y));
  EXPECT_EQ(d, 5);
  EXPECT_EQ(m, 3);
  EXPECT_EQ(y, 1996);
  // Another length than the picture's: the defaults, invalid because the month is 13.
  EXPECT_FALSE(ParseDateText("dd/mm/yyyy", "5/3/1996", after_startup, d, m, y));
  EXPECT_EQ(d, 1);
  EXPECT_EQ(m, 13);
  EXPECT_EQ(y, 2026);
  EXPECT_FALSE(ParseDateText("dd/mm/yyyy", "  /03/1996", after_startup, d, m, y));
  // A blank field gives -1, not the default day.
  EXPECT_EQ(d, -1);
  EXPECT_EQ(DateTextToDayNumber("DD/MM/YYYY", "05/03/1996", after_startup), 35127);
  // Leading spaces in a field are accepted, so a date written with space padding can be read back.
  EXPECT_EQ(DateTextToDayNumber("dd/mm/yyyy", " 5/ 3/1996", after_startup), 35127);
  EXPECT_EQ(DateTextToDayNumber("dd/mm/yyyy", "31/04/1996", after_startup), NoDate);
  EXPECT_EQ(DateTextToDayNumber("dd/mm/yy", "05/03/96", after_startup), 35127);
  // Fields are signed decimal numbers only.
  EXPECT_EQ(DateTextToDayNumber("dd/mm/yyyy", "$5/03/1996", after_startup), NoDate);
  EXPECT_EQ(DateTextToDayNumber("dd/mm/yyyy", "+5/03/1996", after_startup), 35127);
  // The sign is read as part of the number, but no month has a day -5.
  EXPECT_EQ(DateTextToDayNumber("dd/mm/yyyy", "-5/03/1996", after_startup), NoDate);
  EXPECT_EQ(DateTextToDayNumber("dd/mm/yyyy", "05/0x/1996", after_startup), NoDate);

  EXPECT_EQ(FormatDate("dd/mm/yy", 5, 3, 1996), "05/03/96");
  // Case matters in writing, though not in reading: capital DD and MM pad with a space, small
  // letters with a zero.
  EXPECT_EQ(FormatDate("DD/MM/YYYY", 5, 3, 1996), " 5/ 3/1996");
  EXPECT_EQ(FormatDate("dd/mm/yyyy", 5, 3, 96), "05/03/1996");
  EXPECT_EQ(FormatDayNumber("yymmdd", 35127), "960305");
  // NoDate leaves the fields blank at their full width and keeps the separators.
  EXPECT_EQ(FormatDayNumber("dd/mm/yy", NoDate), "  /  /  ");
  EXPECT_EQ(FormatDayNumber("dd/mm/yyyy", EncodeDayNumber(1, 1, 2001)), "01/01/2001");
}

// One rule for two figures of a year: the hundred years up to the last a DayNumber holds.
TEST(Dates, TwoFigureYearsNameTheHundredYearsTo2078) {
  // 0 to 78 fall in the 2000s and 79 to 99 in the 1900s. Numbers outside 0 to 99 pass unchanged,
  // so 100 stays the year 100 and -1 stays an error value.
  for (auto [yy, year] : {std::pair{0, 2000},
                          {26, 2026},
                          {69, 2069},
                          {78, 2078},
                          {79, 1979},
                          {99, 1999},
                          {100, 100},
                          {1996, 1996},
                          {-1, -1}}) {
    EXPECT_EQ(FullYear(static_cast<int16_t>(yy)), year) << yy;
  }
  EXPECT_EQ(EncodeDayNumber(1, 1, 70), EncodeDayNumber(1, 1, 2070));
  EXPECT_EQ(FormatDate("dd/mm/yyyy", 5, 3, 26), "05/03/2026");
  // A blank year field is the error value, no year at all.
  EXPECT_EQ(DateTextToDayNumber("dd/mm/yyyy", "05/03/    ", DateDefaults{2026, 13}), NoDate);
}

// Unlike the picture reader, this one wants exactly ten characters with plain digits in the
// fields: signs, spaces and shortened fields are refused. Years run from 1979 to 2078, the span in
// which two figures lead back to the same year, so 1900 is refused although it has a day number.
TEST(Dates, ParseIsoDateTakesFourFiguresOfTheYearsResultFilesName) {
  struct Case {
    std::string text;
    DayNumber day;
  } cases[] = {
      {"2026-11-11", EncodeDayNumber(11, 11, 2026)},
      {"1979-01-01", EncodeDayNumber(1, 1, 1979)},
      {"2078-12-31", 65378},
      {"1978-12-31", NoDate},  // its result files would read back as 2078
      {"1900-01-01", NoDate},
      {"0000-01-01", NoDate},  // not the year 1900 (nor 2000)
      {"0026-11-11", NoDate},
      {"2079-01-01", NoDate},
      {"2026-02-30", NoDate},
      {"+026-11-11", NoDate},
      {" 026-11-11", NoDate},
      {"2026-1-11", NoDate},
      {"26-11-11", NoDate},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseIsoDate(c.text), c.day) << c.text;
  // The argument is the text put between the first and last accepted dates.
  EXPECT_EQ(IsoDateSpan(" to "), "1979-01-01 to 2078-12-31");
}

}  // namespace
}  // namespace zontal
