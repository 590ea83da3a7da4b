#include "util/locale_text.h"

#include <gtest/gtest.h>

#include "util/cp866.h"

namespace zontal {
namespace {

TEST(LocaleText, Cp866InTheLocalesCodeset) {
  const std::string_view text = "Не могу ╔═╗"_cp;
  struct Case {
    std::string_view codeset;
    std::string expected;
  } cases[] = {
      {"UTF-8", "Не могу ╔═╗"},
      {"ANSI_X3.4-1968", "Не могу ╔═╗"},  // the C locale: a terminal taken for UTF-8
      {"IBM866", std::string(text)},
      {"KOI8-R", "\xee\xc5 \xcd\xcf\xc7\xd5 \xa5\xa0\xa8"},
      {"CP1251", "\xcd\xe5 \xec\xee\xe3\xf3 ???"},  // no box characters there
      // A codeset that iconv does not know: as it is.
      {"NO-SUCH-CODESET", std::string(text)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Cp866ToCodeset(text, c.codeset), c.expected) << c.codeset;
}

}  // namespace
}  // namespace zontal
