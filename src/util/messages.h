// The programs' own messages (their usage, their errors, zontal-batch's summary) in the user's
// language through gettext: Russian under a ru_* locale, English, as written in the sources,
// otherwise. The system's own texts (message boxes, the protocol, fatal messages) are never
// translated. Message catalogues: po/<language>.po, made into <language>/LC_MESSAGES/zontal.mo.
#pragma once

#include <string>
#include <string_view>

namespace zontal {

// Takes the user's language (LC_MESSAGES only: no other category of the locale changes) and
// finds the catalogues: `locale` beside the program (the build tree), else
// ../share/locale from it (where the program is installed).
void InitMessages();

// `english` in the user's language, code page 866; itself (ASCII) without a translation.
std::string Message(const char* english);

// Code page 866 text in the locale's codeset, for standard output and error.
std::string ToUser(std::string_view cp866);

// Message(english) in the locale's codeset.
std::string UserMessage(const char* english);

// Message(english) in UTF-8, for the errors that the core gives as UTF-8 text.
std::string Utf8Message(const char* english);

}  // namespace zontal
