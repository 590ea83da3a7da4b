#include "util/messages.h"

#include <libintl.h>
#include <locale.h>

#include <filesystem>
#include <system_error>

#include "util/cp866.h"
#include "util/locale_text.h"

namespace zontal {

namespace {

constexpr const char* Domain = "zontal";

std::filesystem::path CatalogueDirectory() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "/usr/share/locale";
  const std::filesystem::path here = program.parent_path();
  if (std::filesystem::is_directory(here / "locale", error)) return here / "locale";
  return (here.parent_path() / "share" / "locale").lexically_normal();
}

}  // namespace

void InitMessages() {
  setlocale(LC_MESSAGES, "");
  bindtextdomain(Domain, CatalogueDirectory().c_str());
  // Inside the program text is code page 866; the edge puts it into the locale's codeset.
  bind_textdomain_codeset(Domain, "CP866");
  // The C library's words for an error come as UTF-8 whatever LC_CTYPE is, so that
  // SystemErrorText can take them into code page 866.
  bind_textdomain_codeset("libc", "UTF-8");
}

std::string Message(const char* english) {
  return dgettext(Domain, english);
}

std::string ToUser(std::string_view cp866) {
  return Cp866ToCodeset(cp866, LocaleCodeset());
}

std::string UserMessage(const char* english) {
  return ToUser(Message(english));
}

std::string Utf8Message(const char* english) {
  return Cp866ToUtf8(Message(english));
}

}  // namespace zontal
