// The file-open dialog: a file name with its history list, the files and directories of the
// current directory that match the wildcard, and the Open, OK and Cancel buttons.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tui/dialog.h"

namespace zontal::tui {

inline constexpr uint16_t fdOpenButton = 0x0001;
inline constexpr uint16_t fdOKButton = 0x0002;
// The command of the Open button; the dialog ends with it.
inline constexpr uint16_t cmFileOpen = 0xF001;

class FileDialog : public Dialog {
 public:
  // Texts are code page 866. The dialog starts in `directory` (UTF-8; the working directory when
  // empty) and lists what matches `wildcard` ("*.*" matches every name).
  FileDialog(std::string_view wildcard, std::string_view title, std::string_view input_label,
             uint16_t buttons, uint8_t history_id, std::string directory = {});
  void HandleEvent(Event& event) override;
  // For Open, OK and Enter: a wildcard or a directory changes the list and keeps the dialog
  // open; any other name is taken, as a full path.
  bool Valid(uint16_t command) override;

  // Data: the file name as an input line of 79 characters holds it; on the way out it is the
  // full path (cut to 79 characters; FileName() has all of it).
  size_t DataSize() const override { return 80; }
  void GetData(std::span<std::byte> record) const override;
  void SetData(std::span<const std::byte> record) override;

  // The chosen file's full path, in code page 866 and as the system spells it (UTF-8).
  std::string FileName() const;
  const std::string& FileNameUtf8() const { return file_name_; }
  const std::string& Directory() const { return directory_; }
  const ListBox& Files() const { return *list_; }

 private:
  void ReadDirectory();
  void ShowName(std::string_view name);
  InputLine* input_;
  ListBox* list_;
  StaticText* info_;
  std::string wildcard_;   // code page 866
  std::string directory_;  // UTF-8, absolute
  std::string file_name_;  // UTF-8, absolute
  uint16_t first_command_ = cmFileOpen;
};

// True when `name` matches the DOS-style `wildcard` ("*" and "?", letter case ignored; "*.*"
// matches every name).
bool WildcardMatch(std::string_view wildcard, std::string_view name);

}  // namespace zontal::tui
