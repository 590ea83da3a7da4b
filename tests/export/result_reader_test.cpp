/*
 * Checks that sounding records survive the trip through result text and that malformed text is
 * refused at the right line. Records from the fixture are written into memory by the real writer,
 * parsed again by ReadResultText and compared field by field, so writer and reader are held to one
 * format. Hand-written texts then cover what the writer would not produce: faulty headings, shear
 * lines and levels, and one level too many. No test touches a file or shares state with another.
 */
#include "export/result_reader.h"

#include <gtest/gtest.h>

#include "decode/decoder.h"
#include "export/export_fixture.h"
#include "ports/text_output.h"

namespace zontal {
namespace {

using testing::Sample;
using testing::Samples;

// A record may hold -9999 as well as 9999, but the text does not keep them apart: the reader gives
// 9999 for both. So it is applied to the wanted side alone, and -53 stays -53.
int Normal(int v) {
  return v == -9999 ? 9999 : v;
}

// Both counts are asserted before their loops, since a shorter result would otherwise be indexed
// past its end. A failed assertion leaves this helper but not the calling test. Shears and levels
// are numbered from 1.
void ExpectSameRecord(const SoundingRecord& got, const SoundingRecord& want,
                      const std::string& name) {
  EXPECT_EQ(got.InstrumentGroup.View(), want.InstrumentGroup.View()) << name;
  EXPECT_EQ(got.LaunchTimeGroup.View(), want.LaunchTimeGroup.View()) << name;
  EXPECT_EQ(got.CloudGroup.View(), want.CloudGroup.View()) << name;
  ASSERT_EQ(got.ShearCount, want.ShearCount) << name;
  for (int k = 1; k <= want.ShearCount; ++k) {
    EXPECT_EQ(got.Shear(k).Pressure, want.Shear(k).Pressure) << name;
    EXPECT_EQ(got.Shear(k).ShearBelow, Normal(want.Shear(k).ShearBelow)) << name;
    EXPECT_EQ(got.Shear(k).ShearAbove, Normal(want.Shear(k).ShearAbove)) << name;
  }
  ASSERT_EQ(got.LevelCount, want.LevelCount) << name;
  for (int k = 1; k <= want.LevelCount; ++k) {
    const SoundingLevel& g = got.Level(k);
    const SoundingLevel& w = want.Level(k);
    const std::string at = name + " level " + std::to_string(k);
    EXPECT_EQ(g.Pressure, w.Pressure) << at;
    EXPECT_EQ(g.Temperature, Normal(w.Temperature)) << at;
    EXPECT_EQ(g.DewDepression, Normal(w.DewDepression)) << at;
    EXPECT_EQ(g.Height, Normal(w.Height)) << at;
    EXPECT_EQ(g.WindDir, Normal(w.WindDir)) << at;
    EXPECT_EQ(g.WindSpeed, Normal(w.WindSpeed)) << at;
    EXPECT_EQ(g.Flags, w.Flags) << at;
  }
}

// Builds one complete group, the date line first and then whatever WriteSounding adds, with CRLF
// ends. Groups can be joined by plain concatenation.
std::string ResultText(const std::string& date_line, const SoundingRecord& record) {
  MemoryTextOutput out("\r\n");
  out.WriteLine(date_line);
  WriteSounding(out, record);
  return out.Text();
}

TEST(ResultReader, ReadsBackWhatTheWriterWrote) {
  for (const Sample& s : Samples()) {
    const std::vector<ResultGroup> groups = ReadResultText(ResultText("15/03/96-12", s.record));
    ASSERT_EQ(groups.size(), 1u);
    ExpectSameRecord(groups[0].Record, s.record, s.name);
  }
}

TEST(ResultReader, DateLinesAndAppendedGroups) {
  const std::vector<Sample> samples = Samples();
  // An appended file: the groups in file order; LF line ends are taken too.
  std::string text = ResultText("11/11/26-00", samples[0].record) +
                     ResultText("15/03/96-18", samples[1].record) + "01/01/68-06\n\n";
  const std::vector<ResultGroup> groups = ReadResultText(text);
  ASSERT_EQ(groups.size(), 3u);
  struct Term {
    int year, month, day, hour;
  };
  // The two-figure years 26, 96 and 68 must come back as 2026, 1996 and 2068, so both centuries
  // occur within one text.
  const Term terms[] = {{2026, 11, 11, 0}, {1996, 3, 15, 18}, {2068, 1, 1, 6}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(groups[i].Term.Year, terms[i].year);
    EXPECT_EQ(groups[i].Term.Month, terms[i].month);
    EXPECT_EQ(groups[i].Term.Day, terms[i].day);
    EXPECT_EQ(groups[i].Term.Hour, terms[i].hour);
  }
  ExpectSameRecord(groups[0].Record, samples[0].record, "first");
  // This relies on the second sample of the fixture having no levels; reordering the samples would
  // break it.
  EXPECT_EQ(groups[1].Record.LevelCount, 0);
  // Two figures name 1979 to 2078, the terms a run can make and write.
  for (auto [yy, year] :
       {std::pair{"79", 1979}, {"99", 1999}, {"00", 2000}, {"69", 2069}, {"78", 2078}}) {
    // A date line and an empty heading line are the smallest text that reads as a group. 79 to 99
    // fall in the 1900s, 00 to 78 in the 2000s.
    EXPECT_EQ(ReadResultText("01/01/" + std::string(yy) + "-00\r\n\r\n")[0].Term.Year, year);
  }
}

TEST(ResultReader, NamesTheLineAndTheReason) {
  const std::string ok_level = " 850.0  -5.3  2.1  1490 270  15 P\r\n";
  struct Case {
    std::string text;
    int line;
    std::string reason;  // a part of the message
  };
  const Case cases[] = {
      {"", 1, "an empty file"},
      {"hello\r\n", 1, "the first line is not a date"},
      {"15/03/96-12\r\n", 2, "no heading line"},
      {"32/03/96-12\r\n\r\n", 1, "no such date"},
      {"15/03/96-13\r\n\r\n", 1, "the term is not 00, 06, 12 or 18"},
      {"15/03/96-12\r\nx12345\r\n", 2, "the heading line"},
      {"15/03/96-12\r\nt81100i31313\r\n", 2, "the heading line"},  // out of order
      {"15/03/96-12\r\ni3131\r\n", 2, "the heading line"},
      {"15/03/96-12\r\n\r\n" + ok_level + " 250.0  109999\r\n", 4, "a wind shear line after"},
      {"15/03/96-12\r\n\r\n 250.0  10 x99\r\n", 3, "the wind shear line is not"},
      {"15/03/96-12\r\n\r\n 250.0  10  10\r\n 250.0  10  10\r\n", 4, "repeats"},
      {"15/03/96-12\r\n\r\n 250.0  10  10\r\n 200.0  10  10\r\n 150.0  10  10\r\n"
       " 100.0  10  10\r\n",
       6, "more than three"},
      {"15/03/96-12\r\n\r\n 850.0  -5.3  2.1  1490 270 P\r\n", 3, "seven fields"},
      {"15/03/96-12\r\n\r\n 850  -5.3  2.1  1490 270  15 P\r\n", 3, "the pressure"},
      {"15/03/96-12\r\n\r\n 850.0  -5.33  2.1  1490 270  15 P\r\n", 3, "the temperature"},
      {"15/03/96-12\r\n\r\n 850.0  -5.3  2.1  14a0 270  15 P\r\n", 3, "the height"},
      {"15/03/96-12\r\n\r\n 850.0  -5.3  2.1  1490 270  15 PS\r\n", 3, "the level kinds"},
      {"15/03/96-12\r\n\r\n 850.0  -5.3  2.1  1490 270  15 X\r\n", 3, "the level kinds"},
      {"15/03/96-12\r\n\r\n" + ok_level + ok_level, 4, "the pressure is not less"},
      {"15/03/96-12\r\n\r\n 850.0  -5.3  2.1 99999 270  15 P\r\n", 3, "the height"},
  };
  for (const Case& c : cases) {
    try {
      ReadResultText(c.text);
      // Reached when nothing was thrown; the loop still goes on to the remaining cases.
      ADD_FAILURE() << "read: " << c.text;
    } catch (const ResultTextError& e) {
      EXPECT_EQ(e.Line, c.line) << c.text;
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos)
          << c.text << " -> " << e.what();
    }
  }
  // One level more than a record holds; as many are read.
  std::string many = "15/03/96-12\r\n\r\n";
  // Pressures fall by one from 1000 to 746 for 255 levels and the other values are starred as
  // absent, so nothing but the count can be refused.
  for (int p = 1000; p > 1000 - MaxLevels; --p)
    many += " " + std::to_string(p) + ".0     *    *     *   *   * T\r\n";
  EXPECT_EQ(ReadResultText(many)[0].Record.LevelCount, MaxLevels);
  // 1.0 is still below 746, so the order holds and the limit itself is what fails.
  many += " 1.0     *    *     *   *   * T\r\n";
  try {
    ReadResultText(many);
    ADD_FAILURE() << "a level too many read";
  } catch (const ResultTextError& e) {
    EXPECT_EQ(e.Line, MaxLevels + 3);
    EXPECT_NE(std::string(e.what()).find("more than 255 levels"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace zontal
