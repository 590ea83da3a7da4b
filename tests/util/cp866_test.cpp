/*
 * Checks conversion between single-byte code page 866 text and UTF-8, and the recognition of
 * well-formed UTF-8. The _cp literals are first pinned to raw bytes, the whole-text converter is
 * then compared with a character-by-character one, and the validator is tried on complete strings
 * and one byte at a time.
 */
#include "util/cp866.h"

#include <gtest/gtest.h>

namespace zontal {
namespace {

TEST(Cp866, LiteralsAreCodePage866) {
  EXPECT_EQ("ТТАА"_cp, "\x92\x92\x80\x80");
  EXPECT_EQ("тт аа"_cp, "\xe2\xe2 \xa0\xa0");
  EXPECT_EQ("Ёё№"_cp, "\xf0\xf1\xfc");
  // Five bytes, one for each character; the same text in UTF-8 takes eight, as each of its three
  // Cyrillic letters needs two.
  EXPECT_EQ("Кол: "_cp.size(), 5u);
}

TEST(Cp866, ConvertsBothWays) {
  for (int c = 0; c < 256; ++c) {
    std::string one(1, static_cast<char>(c));
    EXPECT_EQ(Utf8ToCp866(Cp866ToUtf8(one)), one) << c;
    // With glyphs on, control codes become visible characters that still map back, so 7 turns into
    // a bullet and returns as 7. Byte 0 is the exception: it comes back as a space.
    EXPECT_EQ(Utf8ToCp866(Cp866ToUtf8(one, /*glyphs=*/true)), c == 0 ? " " : one) << c;
  }
  EXPECT_EQ(Cp866ToUtf8("\x07", true), "•");
  EXPECT_EQ(Cp866ToUtf8("\x07", false), "\x07");
  EXPECT_EQ(Cp866ToUtf8("\xc9\xcd\xbb"), "╔═╗");
  // The euro sign has no place in the code page, so the given substitute stands for it.
  EXPECT_EQ(Utf8ToCp866("Ж€", '#'), "\x86#");
}

TEST(Cp866, TableConversionMatchesEachCharacterAlone) {
  // Every byte, alone and in texts whose ASCII runs start and end anywhere in a block of eight.
  std::string all;
  for (int c = 0; c < 256; ++c)
    all += static_cast<char>(c);
  const std::string texts[] = {all,
                               "TTAA 63001 72201 99017",
                               "12345678\x80" + std::string("abcdefg"),
                               "\x92\x92\x80\x80 1234567 \xe0\xe1",
                               "",
                               "abcdefgh",
                               "abcdefghi"};
  for (bool glyphs : {false, true}) {
    for (const std::string& text : texts) {
      std::string each;
      // The cast keeps bytes from 0x80 up from turning negative where char is signed.
      for (char c : text)
        AppendUtf8(each, Cp866ToUnicode(static_cast<unsigned char>(c), glyphs));
      EXPECT_EQ(Cp866ToUtf8(text, glyphs), each) << text << glyphs;
      // The prefix shows that appending keeps what the string already holds.
      std::string appended = "до ";
      AppendCp866AsUtf8(appended, text, glyphs);
      EXPECT_EQ(appended, "до " + each) << text << glyphs;
    }
  }
}

TEST(Cp866, Utf8Validity) {
  EXPECT_TRUE(IsValidUtf8("TTAA Привет"));
  EXPECT_FALSE(IsValidUtf8("\x92\x92\x80\x80"));
  // A lead byte whose continuation never comes.
  EXPECT_FALSE(IsValidUtf8("\xd0"));
  EXPECT_FALSE(IsValidUtf8("\xc0\x80"));  // overlong
  EXPECT_TRUE(IsValidUtf8("\xef\xbf\xbd"));
  EXPECT_FALSE(IsUtf8BeyondAscii("TTAA 12345"));
  EXPECT_TRUE(IsUtf8BeyondAscii("ТТАА 12345"));
  EXPECT_FALSE(IsValidUtf8("\xe0\x80\x80"));      // overlong
  EXPECT_FALSE(IsValidUtf8("\xed\xa0\x80"));      // surrogate
  EXPECT_FALSE(IsValidUtf8("\xf4\x90\x80\x80"));  // beyond U+10FFFF
  EXPECT_FALSE(IsValidUtf8("\xf5\x80\x80\x80"));
  EXPECT_TRUE(IsValidUtf8("\xf4\x8f\xbf\xbf"));
  // Code page 866 "сАБ" happens to be a well-formed three-byte character.
  EXPECT_TRUE(IsValidUtf8("сАБ"_cp));
}

TEST(Cp866, ValidatorTakesOneByteAtATime) {
  Utf8Validator check;
  check.Feed('T');
  EXPECT_FALSE(check.BeyondAscii());
  for (char c : std::string("Ж"))
    check.Feed(static_cast<unsigned char>(c));
  EXPECT_TRUE(check.Valid());
  EXPECT_TRUE(check.BeyondAscii());
  check.Feed(0xD0);
  EXPECT_FALSE(check.Valid());  // inside a character
  // D0 96 is one whole letter, so the text is valid again.
  check.Feed(0x96);
  EXPECT_TRUE(check.Valid());
  check.Feed(0x80);
  EXPECT_FALSE(check.Valid());
  check.Feed('A');
  EXPECT_FALSE(check.Valid());  // once broken, stays broken
}

}  // namespace
}  // namespace zontal
