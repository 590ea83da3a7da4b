#include "decode/scanner.h"

#include <gtest/gtest.h>

#include <vector>

#include "util/cp866.h"

namespace zontal {
namespace {

// A scanner over a text, with its Protocol in memory.
struct ScanFixture {
  explicit ScanFixture(std::string_view text, int part = 0)
      : scanner{buffer, protocol, false, static_cast<uint8_t>(part)} {
    buffer.Assign(text);
  }
  // Every group up to the first none.
  std::vector<std::string> Groups(bool strict = false) { return GroupsOf(scanner, strict); }
  static std::vector<std::string> GroupsOf(Scanner& scanner, bool strict = false) {
    std::vector<std::string> groups;
    while (const auto group = scanner.NextGroup(strict))
      groups.emplace_back(*group);
    return groups;
  }
  TelegramBuffer buffer;
  MemoryTextOutput protocol;
  Scanner scanner;
};

using Groups = std::vector<std::string>;

TEST(Scanner, BlanksAndLineBreaksDoNotSeparateGroups) {
  ScanFixture f("12 345 6789 0=");
  EXPECT_EQ(f.Groups(), (Groups{"12345", "67890", "="}));
  EXPECT_EQ(f.protocol.Text(), "");
  EXPECT_FALSE(f.scanner.Faulted());

  ScanFixture lines("TTAA 70121\r\n\r\n  83746\r\n=");
  EXPECT_EQ(lines.Groups(), (Groups{"TTAA", "70121", "83746", "="}));
  EXPECT_EQ(lines.scanner.LineNo(), 3);  // the empty line counts
}

TEST(Scanner, StrictTakesOnlyFiveCharacterGroups) {
  ScanFixture f("70121 83746=");
  EXPECT_EQ(f.Groups(/*strict=*/true), (Groups{"70121", "83746"}));
  EXPECT_FALSE(f.scanner.Faulted());  // "=" ends without a fault

  ScanFixture letters("TTAA");
  EXPECT_FALSE(letters.scanner.NextGroup(true));
  EXPECT_TRUE(letters.scanner.Faulted());
}

TEST(Scanner, FaultLinesNameGroupLineColumnAndPart) {
  struct Case {
    std::string text;
    int part;
    std::string group;
    std::string line;
  } cases[] = {
      {"TTAA 70121\r\n83746 9\r\n01011234=", 0, "1234",
       "Ошибка в группе  1234 Стр:  3 Кол:  5 TTAA"},
      {"TT1AA", 1, "TT", "Ошибка в группе    TT Стр:  1 Кол: -1 TTBB"},
      {"123A", 2, "123", "Ошибка в группе   123 Стр:  1 Кол:  0 TTCC"},
  };
  for (const auto& c : cases) {
    ScanFixture f(c.text, c.part);
    f.Groups();
    EXPECT_TRUE(f.scanner.Faulted()) << c.text;
    EXPECT_EQ(f.scanner.Group(), c.group) << c.text;
    EXPECT_EQ(f.protocol.Text(), std::string(Utf8ToCp866(c.line)) + "\n") << c.text;
  }
}

TEST(Scanner, CyrillicLookAlikesAreReplacedInTheBuffer) {
  ScanFixture f("\x92\x92\x80\x80 \x81\x84\x96\x80");
  EXPECT_EQ(f.Groups(), (Groups{"TTAA", "BDCA"}));
  EXPECT_EQ(f.protocol.Text(), "");
  EXPECT_EQ(f.buffer.View(), "TTAA BDCA");

  ScanFixture ve("TT\x82\x82");  // Cyrillic Ve has no Latin look-alike in the code
  EXPECT_FALSE(ve.scanner.NextGroup(false));
  EXPECT_EQ(ve.protocol.Text(), std::string("Недопустимый символ 1 "_cp) + "\x82\x82\n");
}

TEST(Scanner, InvalidCharactersAreReportedOnceAndReadAsBlanks) {
  ScanFixture f("12abcdefg345\r\n67890");
  EXPECT_EQ(f.Groups(), (Groups{"12345", "67890"}));
  EXPECT_EQ(f.protocol.Text(), "Недопустимый символ 1 abcde..\n"_cp);
  EXPECT_FALSE(f.scanner.Faulted());
  // A second decoding of the same buffer finds nothing left to report.
  f.protocol.Clear();
  Scanner again{f.buffer, f.protocol};
  EXPECT_EQ(ScanFixture::GroupsOf(again), (Groups{"12345", "67890"}));
  EXPECT_EQ(f.protocol.Text(), "");

  ScanFixture lf("12345\n67890\r\n11111");
  EXPECT_EQ(lf.Groups(), (Groups{"12345", "67890", "11111"}));
  EXPECT_EQ(lf.protocol.Text(), "Недопустимый символ 1 \n\n"_cp);
  EXPECT_EQ(lf.scanner.LineNo(), 1);  // the LF alone is no line end
}

TEST(Scanner, EveryCharacterOfARunOfFiguresIsChecked) {
  // Runs of eight figures, blanks and "/" are passed over whole: a character next to them in
  // code, at any place of such a run, is still found, and the allowed ones are not.
  const std::string run = "12345 67/90 1234";
  for (char bad : std::string_view("\x1f!.:\xa0\xaf\xb0\xb9\xff\x7f\x00", 11)) {
    for (size_t at = 0; at < 8; ++at) {
      std::string text = run;
      text[at] = bad;
      ScanFixture f(text);
      f.Groups();
      EXPECT_EQ(f.protocol.Text(), std::string("Недопустимый символ 1 "_cp) + bad + "\n")
          << int(static_cast<unsigned char>(bad)) << " at " << at;
      EXPECT_EQ(f.buffer.View()[at], ' ');
    }
  }
  for (char good : std::string_view("/09 =\tABCDT")) {
    std::string text = run;
    text[3] = good;
    ScanFixture f(text);
    f.Groups();
    EXPECT_EQ(f.protocol.Text().find("Недопустимый"_cp), std::string::npos) << good;
    EXPECT_EQ(f.buffer.View()[3], good);
  }
}

TEST(Scanner, LinesLongerThanEightyCharactersStopTheDecoding) {
  const std::string groups80 = "12345" + std::string(75, ' ');  // trailing blanks count
  ScanFixture ok("   " + groups80 + "\r\n22222");               // leading blanks do not
  EXPECT_EQ(ok.Groups(), (Groups{"12345", "22222"}));
  EXPECT_FALSE(ok.scanner.Faulted());

  ScanFixture tooLong("33333\r\n" + groups80 + " \r\n22222");
  EXPECT_TRUE(tooLong.scanner.NextGroup(true));
  // The call that finds the line too long still reads its first group.
  EXPECT_TRUE(tooLong.scanner.NextGroup(true));
  EXPECT_EQ(tooLong.scanner.Group(), "12345");
  EXPECT_TRUE(tooLong.scanner.Faulted());
  EXPECT_EQ(tooLong.protocol.Text(), "Превышена допустимая длина строки 2\n"_cp);
  EXPECT_FALSE(tooLong.scanner.NextGroup(false));
  EXPECT_EQ(tooLong.scanner.Group(), "12345");
}

TEST(Scanner, ATooLongLineEndsTheTextEvenInsideItsFirstGroup) {
  // The line's first group does not end within it: nothing after the line is read.
  ScanFixture f("1" + std::string(85, ' ') + "2345\r\n67890\r\n11111");
  EXPECT_FALSE(f.scanner.NextGroup(true));
  EXPECT_FALSE(f.scanner.NextGroup(true));
  EXPECT_FALSE(f.scanner.NextGroup(false));
  EXPECT_TRUE(f.scanner.Faulted());
  EXPECT_EQ(f.protocol.Text(), "Превышена допустимая длина строки 1\n"_cp);
}

TEST(Scanner, EmptyTextGivesNothing) {
  for (std::string text : {"", "  \r\n\t\r\n"}) {
    ScanFixture f(text);
    EXPECT_FALSE(f.scanner.NextGroup(false));
    EXPECT_FALSE(f.scanner.Faulted());
    EXPECT_EQ(f.protocol.Text(), "");
  }
}

TEST(Scanner, RestoreReadsTheSameGroupAgain) {
  ScanFixture f("11111\r\n22222 33333");
  ASSERT_TRUE(f.scanner.NextGroup(true));
  f.scanner.SaveScanPosition();
  ASSERT_TRUE(f.scanner.NextGroup(true));
  EXPECT_EQ(f.scanner.Group(), "22222");
  f.scanner.RestoreScanPosition();
  EXPECT_EQ(f.scanner.Group(), "22222");  // not saved
  ASSERT_TRUE(f.scanner.NextGroup(true));
  EXPECT_EQ(f.scanner.Group(), "22222");
  f.scanner.GroupFault("x");
  EXPECT_EQ(f.protocol.Text(), "x 22222 Стр:  2 Кол:  1 TTAA\n"_cp);
}

TEST(TelegramBuffer, AppendStopsAtCapacity) {
  TelegramBuffer b;
  std::string line(8188, '1');
  EXPECT_TRUE(b.AppendLine(line));
  EXPECT_EQ(b.Length, 8190);
  EXPECT_FALSE(b.AppendLine("1"));
  EXPECT_TRUE(b.AppendLine(""));
  EXPECT_EQ(b.Length, 8192);
}

}  // namespace
}  // namespace zontal
