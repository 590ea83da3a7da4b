// Text for the user's terminal and from the system: code page 866 put into the codeset of the
// user's locale, and the system's words for an error number in code page 866.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ports/text_output.h"

namespace zontal {

// The codeset of the user's locale (LC_ALL, LC_CTYPE, LANG) as the C library names it
// ("UTF-8", "KOI8-R", "ANSI_X3.4-1968" for C and POSIX); the global locale is not changed.
std::string LocaleCodeset();

// `text` (code page 866) in `codeset`: UTF-8 through the code page's table; in an ASCII-only
// codeset (the C locale) UTF-8 as well, since the screen takes such a terminal for UTF-8; any
// other codeset through iconv ("?" for a character it lacks), and byte for byte when iconv
// does not know it.
std::string Cp866ToCodeset(std::string_view text, std::string_view codeset);

// The system's reason for `error` as strerror words it, in code page 866.
std::string SystemErrorText(int error);

// Passes code page 866 text on to `out` in `codeset`. UTF-8 goes through one buffer kept for
// its room, since every line of a run's protocol may pass here.
class RecodedOutput final : public TextOutput {
 public:
  RecodedOutput(TextOutput& out, std::string codeset);
  void Write(std::string_view text) override { out_.Write(Recoded(text)); }
  void EndLine() override { out_.EndLine(); }
  void WriteLine(std::string_view text) override { out_.WriteLine(Recoded(text)); }
  int Error() const override { return out_.Error(); }
  bool Kept() const override { return out_.Kept(); }
  bool Flush() override { return out_.Flush(); }

 private:
  enum class Form { Utf8, Unchanged, Other };
  std::string_view Recoded(std::string_view text);

  TextOutput& out_;
  std::string codeset_;
  Form form_;
  std::string buffer_;
  std::vector<char>
      room_;  // for UTF-8: three bytes a character and one more, grown, never filled again
};

}  // namespace zontal
