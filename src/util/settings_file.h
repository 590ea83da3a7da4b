// The settings file of the interactive program: the settings of "Установки" and the DBR
// directory, kept between runs as lines "name=value" (UTF-8) under $XDG_CONFIG_HOME/zontal/.
#pragma once

#include <string>

#include "ports/settings.h"

namespace zontal {

// $XDG_CONFIG_HOME/zontal/settings.conf, else $HOME/.config/zontal/settings.conf; empty when
// neither variable is set to an absolute path (then nothing is kept).
std::string SettingsFilePath();

enum class SettingsLoad {
  Missing,  // no file: the settings are left as they are
  Loaded,
  Damaged,     // malformed or larger than any settings file: the settings are the defaults
  Unreadable,  // there, or perhaps there, but it cannot be read (the reason in `error`): the
               // settings are the defaults, and the file must not be written over
};

// Reads the file at `path` into `settings`. Names it does not know are passed over, so that a
// file written by a later version still loads. Only a regular file is opened (a pipe or a
// device never blocks the start); for Unreadable `error` is the errno (EISDIR for a directory,
// EINVAL for a pipe, a device or a socket), else 0.
SettingsLoad LoadSettings(const std::string& path, Settings& settings, int& error);

// Writes `settings` to `path` atomically (a temporary file in the same directory, synced and
// renamed over the old one), making the directory when it is missing. A symbolic link is
// written through: the file it leads to is replaced, the link stays. False, with errno set
// and the old file left as it was, when it cannot.
bool SaveSettings(const std::string& path, const Settings& settings);

}  // namespace zontal
