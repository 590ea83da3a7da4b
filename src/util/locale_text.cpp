/*
 * Turns code page 866 text into the codeset of the user's locale, and system error texts back into
 * code page 866. Cp866ToCodeset chooses the conversion anew at each call, while RecodedOutput
 * chooses once in its constructor and passes each text through Recoded before handing it on.
 */
#include "util/locale_text.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cstring>

#include "util/cp866.h"

namespace zontal {

std::string LocaleCodeset() {
  locale_t user = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (user == static_cast<locale_t>(nullptr)) return "ANSI_X3.4-1968";  // an unknown locale is C
  // Copied into a string before freelocale, which may invalidate what nl_langinfo_l returned.
  std::string codeset = ::nl_langinfo_l(CODESET, user);
  ::freelocale(user);
  return codeset;
}

namespace {

// Through iconv, a character without a form in `codeset` as "?"; false when iconv does not
// know the codeset.
bool Iconv(std::string_view text, const std::string& codeset, std::string& out) {
  iconv_t cd = ::iconv_open((codeset + "//TRANSLIT").c_str(), "CP866");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string in(text);
  // Room for four bytes a character and 16 more: 80 characters get 336 bytes, and the unused tail
  // is cut off below.
  out.assign(text.size() * 4 + 16, '\0');
  char* from = in.data();
  size_t from_left = in.size();
  char* to = out.data();
  size_t to_left = out.size();
  // The second call, without input, writes the sequence that a stateful codeset needs to return to
  // its initial state.
  const bool ok = ::iconv(cd, &from, &from_left, &to, &to_left) != static_cast<size_t>(-1) &&
                  ::iconv(cd, nullptr, nullptr, &to, &to_left) != static_cast<size_t>(-1);
  ::iconv_close(cd);
  out.resize(out.size() - to_left);
  return ok;
}

}  // namespace

std::string Cp866ToCodeset(std::string_view text, std::string_view codeset) {
  if (codeset == "UTF-8" || codeset == "ANSI_X3.4-1968") return Cp866ToUtf8(text);
  if (codeset == "IBM866" || codeset == "CP866") return std::string(text);
  std::string out;
  if (Iconv(text, std::string(codeset), out)) return out;
  return std::string(text);
}

RecodedOutput::RecodedOutput(TextOutput& out, std::string codeset)
    : out_(out), codeset_(std::move(codeset)) {
  // Tests the member, since the parameter has been moved from.
  if (codeset_ == "UTF-8" || codeset_ == "ANSI_X3.4-1968") {
    form_ = Form::Utf8;
  } else if (codeset_ == "IBM866" || codeset_ == "CP866") {
    form_ = Form::Unchanged;
  } else {
    form_ = Form::Other;
  }
}

// The view returned points into `text`, `room_` or `buffer_`, so it must be used before the next
// call overwrites them.
std::string_view RecodedOutput::Recoded(std::string_view text) {
  switch (form_) {
    case Form::Unchanged:
      return text;
    case Form::Utf8: {
      if (room_.size() < 3 * text.size() + 1) room_.resize(3 * text.size() + 1);
      const char* const end = Cp866AsUtf8Into(room_.data(), text);
      return {room_.data(), static_cast<size_t>(end - room_.data())};
    }
    case Form::Other:
      break;
  }
  buffer_ = Cp866ToCodeset(text, codeset_);
  return buffer_;
}

std::string SystemErrorText(int error) {
  // In a Russian locale the C library's words may be UTF-8.
  const std::string text = std::strerror(error);
  return IsUtf8BeyondAscii(text) ? Utf8ToCp866(text, '?') : text;
}

}  // namespace zontal
