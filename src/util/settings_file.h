// The settings file of the interactive program: the settings of "Установки" and the DBR
// directory, kept between runs as lines "name=value" (UTF-8) under $XDG_CONFIG_HOME/zontal/.
#pragma once

#include <string>

#include "util/settings.h"

namespace zontal {

// $XDG_CONFIG_HOME/zontal/settings.conf, else $HOME/.config/zontal/settings.conf; empty when
// neither variable is set to an absolute path (then nothing is kept).
std::string SettingsFilePath();

enum class SettingsLoad {
  Missing,  // no file: the settings are left as they are
  Loaded,
  Damaged,  // unreadable or malformed: the settings are the defaults
};

// Reads the file at `path` into `settings`. Names it does not know are passed over, so that a
// file written by a later version still loads.
SettingsLoad LoadSettings(const std::string& path, Settings& settings);

// Writes `settings` to `path` atomically (a temporary file in the same directory, synced and
// renamed over the old one), making the directory when it is missing. False, with errno set
// and the old file left as it was, when it cannot.
bool SaveSettings(const std::string& path, const Settings& settings);

}  // namespace zontal
