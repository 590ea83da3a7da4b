#include "util/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "../selection/temp_dir.h"
#include "util/cp866.h"

namespace zontal {
namespace {

// LoadSettings where its errno does not matter.
SettingsLoad Load(const std::string& path, Settings& settings) {
  int error = 0;
  return LoadSettings(path, settings, error);
}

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
  s.DbrDirectory = "C:\\DBR\\" + std::string("Архив"_cp) + " = 1";
  s.ExportFormats = ExportBit(ExportFormat::Csv) | ExportBit(ExportFormat::Bufr);
  ASSERT_TRUE(SaveSettings(path, s));
  Settings read;
  EXPECT_EQ(Load(path, read), SettingsLoad::Loaded);
  EXPECT_EQ(read, s);
  // The directory is written in UTF-8; no temporary file is left.
  EXPECT_NE(TempDir::Read(path).find("dbr-directory=C:\\DBR\\Архив = 1\n"), std::string::npos);
  EXPECT_NE(TempDir::Read(path).find("export=csv,bufr\n"), std::string::npos);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "a/b/zontal"), {}), 1);
  // Saved again over the old file.
  s.Bulletins = false;
  s.ExportFormats = 0;
  ASSERT_TRUE(SaveSettings(path, s));
  EXPECT_EQ(Load(path, read), SettingsLoad::Loaded);
  EXPECT_FALSE(read.Bulletins);
  EXPECT_EQ(read.ExportFormats, 0);
}

TEST(SettingsFile, MissingDamagedAndLaterFiles) {
  struct Case {
    std::string text;
    SettingsLoad result;
    bool bulletins;  // as read
  };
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
    EXPECT_EQ(Load(path, read), c.result) << c.text;
    EXPECT_EQ(read.Bulletins, c.bulletins) << c.text;
    if (c.result == SettingsLoad::Damaged) {
      EXPECT_EQ(read, Settings{}) << c.text;
    }
  }
  TempDir dir;
  Settings kept;
  kept.Pauses = true;
  EXPECT_EQ(Load(dir / "none.conf", kept), SettingsLoad::Missing);
  EXPECT_TRUE(kept.Pauses);
}

TEST(SettingsFile, AFileThatCannotBeReadSaysWhyAndNeverBlocks) {
  // Neither a pipe (opening it would wait for a writer) nor a device is opened; a directory on
  // the way is no missing file. A file larger than any settings file is damaged, and only the
  // first bytes of it are read. A byte-order mark before the first name is passed over.
  TempDir dir;
  const std::string fifo = dir / "fifo.conf";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string file = dir.Write("plain.conf", "bulletins=yes\n");
  const std::string large = dir / "large.conf";
  std::filesystem::resize_file(dir.Write("large.conf", ""), std::uintmax_t{3} << 30);
  const std::string marked = dir.Write("marked.conf",
                                       "\xEF\xBB\xBF"
                                       "bulletins=yes\n");
  struct Case {
    std::string path;
    SettingsLoad result;
    int error;
  };
  const Case cases[] = {
      {fifo, SettingsLoad::Unreadable, EINVAL},
      {"/dev/zero", SettingsLoad::Unreadable, EINVAL},
      {dir.Path().string(), SettingsLoad::Unreadable, EISDIR},
      {file + "/settings.conf", SettingsLoad::Unreadable, ENOTDIR},
      {large, SettingsLoad::Damaged, 0},
      {marked, SettingsLoad::Loaded, 0},
  };
  for (const Case& c : cases) {
    Settings read;
    read.Pauses = true;
    int error = -1;
    EXPECT_EQ(LoadSettings(c.path, read, error), c.result) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
    EXPECT_EQ(read.Pauses, false) << c.path;  // the defaults
    EXPECT_EQ(read.Bulletins, c.result == SettingsLoad::Loaded) << c.path;
  }
}

TEST(SettingsFile, ALinkIsWrittenThrough) {
  // The file the link leads to is replaced (made, where it leads nowhere yet); the link stays.
  TempDir dir;
  const std::string real = dir.Write("kept/settings.conf", "bulletins=no\n");
  std::filesystem::create_directories(dir / "config/zontal");
  const std::string link = dir / "config/zontal/settings.conf";
  std::filesystem::create_symlink("../../kept/settings.conf", link);
  const std::string dangling = dir / "config/zontal/other.conf";
  std::filesystem::create_symlink(dir / "kept/new.conf", dangling);
  Settings s;
  s.Bulletins = true;
  for (const std::string& path : {link, dangling}) {
    ASSERT_TRUE(SaveSettings(path, s)) << path;
    EXPECT_TRUE(std::filesystem::is_symlink(path)) << path;
    Settings read;
    EXPECT_EQ(Load(path, read), SettingsLoad::Loaded) << path;
    EXPECT_TRUE(read.Bulletins) << path;
  }
  EXPECT_NE(TempDir::Read(real).find("bulletins=yes\n"), std::string::npos);
  EXPECT_NE(TempDir::Read(dir / "kept/new.conf").find("bulletins=yes\n"), std::string::npos);
  std::filesystem::create_symlink("loop.conf", dir / "config/zontal/loop.conf");
  EXPECT_FALSE(SaveSettings(dir / "config/zontal/loop.conf", s));
  EXPECT_EQ(errno, ELOOP);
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
