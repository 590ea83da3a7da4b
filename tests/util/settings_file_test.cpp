/*
 * Covers where the settings file lies, how it is written and what a load makes of missing, damaged
 * or unfamiliar content. A load reports Loaded, Missing or Damaged, and each outcome treats the
 * caller's Settings differently: filled from the file, left alone, or reset to the defaults. A
 * save that fails returns false with the cause in errno and keeps the old file.
 */
#include "util/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "../input/temp_dir.h"
#include "util/cp866.h"

namespace zontal {
namespace {

// Sets an environment variable for one scope, then puts the old value back.
class ScopedEnv {
 public:
  // A null value removes the variable for the scope. The old value is copied, since the pointer
  // from getenv may not outlive the setenv that follows.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  // Empty when the variable was not set, which differs from set to an empty string: the destructor
  // then unsets it.
  std::optional<std::string> old_;
};

TEST(SettingsFile, PathFromTheEnvironment) {
  struct Case {
    const char* config;
    const char* home;
    std::string path;
  };
  // An empty or relative XDG_CONFIG_HOME is passed over in favour of HOME; if HOME is missing or
  // relative too, there is no path.
  const Case cases[] = {
      {"/x/config", "/home/op", "/x/config/zontal/settings.conf"},
      {nullptr, "/home/op", "/home/op/.config/zontal/settings.conf"},
      {"", "/home/op", "/home/op/.config/zontal/settings.conf"},
      {"relative", "/home/op", "/home/op/.config/zontal/settings.conf"},
      {nullptr, nullptr, ""},
      {nullptr, "relative", ""},
  };
  for (const Case& c : cases) {
    ScopedEnv config("XDG_CONFIG_HOME", c.config);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(SettingsFilePath(), c.path) << (c.config ? c.config : "-");
  }
}

TEST(SettingsFile, EverySettingSurvivesARoundTrip) {
  TempDir dir;
  const std::string path = dir / "a/b/zontal/settings.conf";  // directories made as needed
  Settings s;
  s.ResultsOutput = false;
  s.AutoEdit = true;
  s.Pauses = true;
  s.Strict31313 = true;
  s.Bulletins = true;
  s.Hydrostatic = true;
  // The value has an equals sign of its own, so the reader must split the line at the first one
  // only.
  s.DbrDirectory = "C:\\DBR\\" + std::string("Архив"_cp) + " = 1";
  s.ExportFormats = ExportBit(ExportFormat::Csv) | ExportBit(ExportFormat::Bufr);
  ASSERT_TRUE(SaveSettings(path, s));
  Settings read;
  EXPECT_EQ(LoadSettings(path, read), SettingsLoad::Loaded);
  EXPECT_EQ(read, s);
  // The directory is written in UTF-8; no temporary file is left.
  EXPECT_NE(TempDir::Read(path).find("dbr-directory=C:\\DBR\\Архив = 1\n"), std::string::npos);
  EXPECT_NE(TempDir::Read(path).find("export=csv,bufr\n"), std::string::npos);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "a/b/zontal"), {}), 1);
  // Saved again over the old file.
  s.Bulletins = false;
  s.ExportFormats = 0;
  ASSERT_TRUE(SaveSettings(path, s));
  // The variable still holds the first load's values, so this also shows that a load replaces
  // them.
  EXPECT_EQ(LoadSettings(path, read), SettingsLoad::Loaded);
  EXPECT_FALSE(read.Bulletins);
  EXPECT_EQ(read.ExportFormats, 0);
}

TEST(SettingsFile, MissingDamagedAndLaterFiles) {
  struct Case {
    std::string text;
    SettingsLoad result;
    bool bulletins;  // as read
  };
  // Every damaged case starts with a good bulletins=yes and still reads as false: one bad line
  // discards the whole file.
  const Case cases[] = {
      {"bulletins=yes\n", SettingsLoad::Loaded, true},
      {"# a comment\r\n\r\nbulletins=yes\r\n", SettingsLoad::Loaded, true},
      // A setting of a later version is passed over; one not named keeps its default.
      {"diagram-marks=yes\nbulletins=yes\n", SettingsLoad::Loaded, true},
      {"", SettingsLoad::Loaded, false},
      {"bulletins=yes\nbulletins\n", SettingsLoad::Damaged, false},
      {"bulletins=yes\npauses=TRUE\n", SettingsLoad::Damaged, false},
      {"bulletins=yes\ndbr-directory=" + std::string(129, 'D') + "\n", SettingsLoad::Damaged,
       false},
      {"bulletins=yes\n\xff\xfe", SettingsLoad::Damaged, false},
      {"bulletins=yes\nexport=json\n", SettingsLoad::Loaded, true},
      {"bulletins=yes\nexport=\n", SettingsLoad::Loaded, true},
      {"bulletins=yes\nexport=csv,xml\n", SettingsLoad::Damaged, false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir.Write("settings.conf", c.text);
    Settings read;
    read.Pauses = true;  // a damaged file gives the defaults, not what was there
    EXPECT_EQ(LoadSettings(path, read), c.result) << c.text;
    EXPECT_EQ(read.Bulletins, c.bulletins) << c.text;
    if (c.result == SettingsLoad::Damaged) {
      EXPECT_EQ(read, Settings{}) << c.text;
    }
  }
  TempDir dir;
  Settings kept;
  kept.Pauses = true;
  EXPECT_EQ(LoadSettings(dir / "none.conf", kept), SettingsLoad::Missing);
  EXPECT_TRUE(kept.Pauses);
  EXPECT_EQ(LoadSettings(dir.Path().string(), kept), SettingsLoad::Damaged);  // a directory
}

TEST(SettingsFile, AFailedSaveLeavesTheOldFile) {
  TempDir dir;
  const std::string path = dir.Write("zontal/settings.conf", "bulletins=yes\n");
  ::chmod((dir / "zontal").c_str(), 0500);
  Settings s;
  // With mode 0500 the directory can be entered but not written, so no file can be made in it. The
  // result is checked only after the mode is put back.
  const bool saved = SaveSettings(path, s);
  ::chmod((dir / "zontal").c_str(), 0700);
  if (::geteuid() != 0) {  // root writes anyway
    EXPECT_FALSE(saved);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(TempDir::Read(path), "bulletins=yes\n");
  }
  // Here a plain file stands where a directory is needed, which stops root as well.
  EXPECT_FALSE(SaveSettings(dir / "zontal/settings.conf/x", s));
  EXPECT_EQ(errno, ENOTDIR);
}

}  // namespace
}  // namespace zontal
