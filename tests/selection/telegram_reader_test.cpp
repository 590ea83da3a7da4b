#include "selection/telegram_reader.h"

#include <gtest/gtest.h>

#include <vector>

#include "selection/temp_dir.h"
#include "util/cp866.h"

namespace zontal {
namespace {

TEST(NormaliseLine, KeepsOnlyTelegramCharacters) {
  struct Case {
    std::string raw;
    std::string line;
  };
  const Case cases[] = {
      {"ttaa 61001 83746 99026=", "TTAA 61001 83746 99026="},
      {std::string("ттаа 12345"_cp), std::string("ТТАА 12345"_cp)},
      {std::string("т т а а 12345"_cp),
       std::string("ТТ А А 12345"_cp)},  // a blank after one letter is dropped
      {std::string("тр аа яя"_cp), std::string("ТР АА ЯЯ"_cp)},
      {"12345,67890", "12345#67890"},
      {"12345\t \t  67890 ", "12345 67890 "},
      {"A B C", "AB C"},
      {"[\\]^_`", "[\\]^_`"},
      {std::string("1\x00"
                   "2345",
                   6),
       "1#2345"},
      {"!.:;<>?@{~\x7f", "###########"},
      {"\xb0\xdf\xf0\xf1\xff", "#####"},  // pseudo-graphics, Ё ё and the rest
  };
  for (const Case& c : cases)
    EXPECT_EQ(NormaliseLine(c.raw), c.line) << c.raw;
}

TEST(NormaliseLine, RunsOfFiguresKeepTheRulesForBlanks) {
  // Long runs of figures, "/" and blanks are taken eight characters at a time; blanks in them
  // still collapse, and still never stand first or second.
  struct Case {
    std::string raw;
    std::string line;
  };
  const Case cases[] = {
      {"12345 67890 12345 67890", "12345 67890 12345 67890"},
      {"12345  67890 12345 67890", "12345 67890 12345 67890"},
      {"12345 67890  12345 6789", "12345 67890 12345 6789"},
      {"12345 67 " + std::string(9, ' ') + "890 12345", "12345 67 890 12345"},
      {"1 2345 67890 12345", "12345 67890 12345"},
      {"12 345678 90/// 1234", "12 345678 90/// 1234"},
      {"12345 6789\t012345 67890", "12345 6789 012345 67890"},
      {"12345 678#0 12345 6a890", "12345 678#0 12345 6A890"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NormaliseLine(c.raw), c.line) << c.raw;
}

TEST(IsGroupLine, FiveFigureGroupsSeparatedBySingleBlanks) {
  struct Case {
    std::string line;
    bool group_line;
  };
  const Case cases[] = {
      {"12345 67890", true},
      {"12345 6789", true},
      {"12345 67890=", true},
      {"12345 =", true},
      {"", true},
      {"1/3// /////", true},
      {"1234 56789", false},  // the blank at position 5
      {"123=", false},
      {"12345  67890", false},
      {"12345 67#90", false},
      {"TTAA 12345", false},
      {std::string(200, '1').replace(5, 1, " "), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsGroupLine(c.line), c.group_line) << c.line;
  std::string long_line;
  while (long_line.size() < 201)
    long_line += "12345 ";
  EXPECT_TRUE(IsGroupLine(long_line.substr(0, 200)));
  EXPECT_FALSE(IsGroupLine(long_line.substr(0, 201)));
}

// Reads a whole file as the selection run does: an end test before every read.
struct ReadAll {
  explicit ReadAll(std::string_view bytes) {
    std::string file = dir.Write("T.TXT", bytes);
    EXPECT_TRUE(reader.Open(file));
    std::string line;
    while (!reader.AtEnd()) {
      EXPECT_TRUE(reader.ReadTelegramLine(line, source));
      lines.push_back(line);
    }
  }
  TempDir dir;
  TelegramReader reader;
  MemoryTextOutput source;
  std::vector<std::string> lines;
};

using Lines = std::vector<std::string>;

TEST(TelegramReader, EachLineEndEndsALine) {
  EXPECT_EQ(ReadAll("TTAA 1\r\n12345\r\n").lines, (Lines{"TTAA 1", "12345"}));
  EXPECT_EQ(ReadAll("TTAA 1\r12345\r").lines, (Lines{"TTAA 1", "12345"}));
  EXPECT_EQ(ReadAll("TTAA 1\n12345\n").lines, (Lines{"TTAA 1", "12345"}));
  EXPECT_EQ(ReadAll("TTAA 1\n12345").lines, (Lines{"TTAA 1", "12345"}));
  EXPECT_EQ(ReadAll("TTAA 1\n12345\x1a"
                    "67890\n")
                .lines,
            (Lines{"TTAA 1", "12345"}));
  // The GTS line end CR CR LF is one line end: no empty line is read or shown.
  const ReadAll gts("\x01\r\r\n221 \r\r\nTTAA 1\r\r\n12345=\x03\x01\r\r\n");
  EXPECT_EQ(gts.lines, (Lines{"TTAA 1", "12345= "}));
  EXPECT_EQ(gts.source.Text(), "221 \nTTAA 1\n12345=\x03\x01\n");
}

TEST(TelegramReader, ShowsLinesAndSkipsShortBlankAndHaLines) {
  ReadAll r("\r\n   \r\n\t\r\nabcd\r\n" + std::string("Ха 12345"_cp) + "\r\n  12345 \r\n\r\n");
  EXPECT_EQ(r.lines, (Lines{"12345 "}));
  EXPECT_EQ(r.source.Text(), "abcd\n12345 \n");
}

TEST(TelegramReader, ShortLastLineLeavesTheLineEmpty) {
  ReadAll r("12345\r\nabc\r\n");
  EXPECT_EQ(r.lines, (Lines{"12345", ""}));
  EXPECT_EQ(r.source.Text(), "12345\nabc\n");
}

TEST(TelegramReader, LongLinesAreCutAt255Characters) {
  std::string line(300, '1');
  ReadAll r(line + "\n12345\n");
  EXPECT_EQ(r.lines, (Lines{std::string(255, '1'), "12345"}));

  // A line of 10 MB is read through, not held.
  ReadAll huge(std::string(10 << 20, 'x') + "\r\n67890\r\n");
  EXPECT_EQ(huge.lines, (Lines{std::string(255, 'X'), "67890"}));
}

TEST(TelegramReader, Utf8LinesAreConvertedCodePage866LinesKept) {
  // Cyrillic as UTF-8: converted, so it normalises like the code page 866 line.
  EXPECT_EQ(ReadAll("тТаА 12345\n").lines, (Lines{std::string("ТТАА 12345"_cp)}));
  EXPECT_EQ(ReadAll("тТаА 12345\n").source.Text(), std::string("тТаА 12345"_cp) + "\n");
  // A character without a code page 866 form becomes code 0, which normalises to "#".
  EXPECT_EQ(ReadAll("TTAA €2345\n").lines, (Lines{"TTAA #2345"}));
  // A code page 866 line is never changed, also when its bytes happen to be well-formed UTF-8
  // ("рак" and "сап" are the UTF-8 forms of U+082A and U+182F).
  std::string cp = std::string("ТТАА 12345 мир"_cp);
  EXPECT_EQ(ReadAll(cp + "\n").source.Text(), cp + "\n");
  std::string words = std::string("рак сап 12345"_cp);
  EXPECT_EQ(ReadAll(words + "\n").source.Text(), words + "\n");
  EXPECT_EQ(ReadAll(words + "\n").lines, (Lines{std::string("РАК САП 12345"_cp)}));
  // UTF-8 Cyrillic is cut after conversion: 300 letters are 600 bytes.
  std::string letters;
  for (int i = 0; i < 300; ++i)
    letters += "Ж";
  EXPECT_EQ(ReadAll(letters + "\n").lines[0], std::string(255, '\x86'));
  // Well-formed only in its first part: taken as code page 866.
  std::string mixed = "ЖЖЖЖЖЖ" + std::string(2000, '1') + "\xff\n";
  EXPECT_EQ(ReadAll(mixed).source.Text().substr(0, 12), "ЖЖЖЖЖЖ");
}

TEST(TelegramReader, AByteOrderMarkAtTheStartIsPassedOver) {
  // Only the file's first three bytes; the mark elsewhere is text as any other.
  const std::string bom = "\xEF\xBB\xBF";
  EXPECT_EQ(ReadAll(bom + "TTAA 61001 83746\r\n").lines, (Lines{"TTAA 61001 83746"}));
  EXPECT_EQ(ReadAll(bom + "TTAA 61001 83746\r\n").source.Text(), "TTAA 61001 83746\n");
  EXPECT_EQ(ReadAll(bom + "тТаА 12345\n").lines, (Lines{std::string("ТТАА 12345"_cp)}));
  EXPECT_EQ(ReadAll(bom).lines, Lines{});
  EXPECT_EQ(ReadAll(bom + "\r\n12345\r\n").lines, (Lines{"12345"}));
  EXPECT_EQ(ReadAll("12345\r\n" + bom + "TTAA 1\r\n").lines,
            (Lines{"12345", std::string("Я##TTAA 1"_cp)}));
  EXPECT_EQ(ReadAll("\xEF\xBBTTAA 1\r\n").lines, (Lines{std::string("Я#TTAA 1"_cp)}));
}

TEST(TelegramReader, ReadFailureIsReported) {
  TempDir dir;
  TelegramReader reader;
  ASSERT_TRUE(reader.Open(dir.Path().string()));  // a directory opens but cannot be read
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_TRUE(reader.Failed());
  std::string line = "old";
  MemoryTextOutput source;
  EXPECT_FALSE(reader.ReadTelegramLine(line, source));
  EXPECT_EQ(line, "");
  EXPECT_FALSE(reader.Open(dir / "missing"));
}

}  // namespace
}  // namespace zontal
