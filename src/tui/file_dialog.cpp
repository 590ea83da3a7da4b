/*
 * Lets the user pick a file by typing a name or by walking a directory list filtered by a
 * wildcard. The current directory, the wildcard and the accepted path are the shared state. Paths
 * are held in UTF-8, while the controls and the wildcard use code page 866, so text is converted
 * each time it crosses between them. A list choice goes into the input line and then takes the
 * same command route as a button. Validation either accepts the name or uses it to change the
 * directory or wildcard and refill the list.
 */
#include "tui/file_dialog.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "tui/application.h"
#include "util/cp866.h"
#include "util/strings.h"

namespace zontal::tui {

namespace fs = std::filesystem;

// After a mismatch the last "*" takes one more character and matching resumes behind it. With
// "a*b" and "axbb", the first "b" matches too early, so the star grows from "x" to "xb" and the
// final "b" then matches.
bool WildcardMatch(std::string_view w, std::string_view name) {
  if (w == "*.*") w = "*";
  // Iterative match with one backtrack point for the last "*".
  size_t i = 0, j = 0, star = std::string_view::npos, mark = 0;
  while (j < name.size()) {
    if (i < w.size() && (w[i] == '?' || UpperCp866(w[i]) == UpperCp866(name[j]))) {
      ++i, ++j;
    } else if (i < w.size() && w[i] == '*') {
      star = i++;
      mark = j;
    } else if (star != std::string_view::npos) {
      i = star + 1;
      j = ++mark;
    } else {
      return false;
    }
  }
  // The name is used up, so what is left of the pattern may only be stars, which match nothing.
  while (i < w.size() && w[i] == '*')
    ++i;
  return i == w.size();
}

FileDialog::FileDialog(std::string_view wildcard, std::string_view title,
                       std::string_view input_label, uint16_t buttons, uint8_t history_id,
                       std::string directory)
    : Dialog({0, 0, 52, 20}, title), wildcard_(wildcard) {
  options |= ofCentered;
  std::error_code ec;
  directory_ =
      directory.empty() ? fs::current_path(ec).string() : fs::absolute(directory, ec).string();
  // The input line and the scroll bar are created before the controls that take pointers to them.
  input_ = Insert(std::make_unique<InputLine>(Rect(3, 3, 31, 4), 79));
  Insert(std::make_unique<Label>(Rect(2, 2, 31, 3), input_label, input_));
  Insert(std::make_unique<HistoryButton>(Rect(31, 3, 34, 4), input_, history_id));
  ScrollBar* bar = Insert(std::make_unique<ScrollBar>(Rect(33, 6, 34, 16)));
  list_ = Insert(std::make_unique<ListBox>(Rect(3, 6, 33, 16), bar));
  Insert(std::make_unique<Label>(Rect(2, 5, 31, 6), "~Ф~айлы"_cp, list_));
  // Buttons stack downwards three rows apart, and the first one present becomes the default. With
  // both flags they sit at rows 3 and 6, and Cancel at row 9.
  int y = 3;
  bool first = true;
  if (buttons & fdOpenButton) {
    Insert(std::make_unique<Button>(Rect(36, y, 49, y + 2), "~О~ткрыть"_cp, cmFileOpen,
                                    first ? bfDefault : bfNormal));
    first = false;
    y += 3;
  }
  if (buttons & fdOKButton) {
    Insert(std::make_unique<Button>(Rect(36, y, 49, y + 2), "О~К~"_cp, cmOK,
                                    first ? bfDefault : bfNormal));
    first = false;
    y += 3;
  }
  Insert(std::make_unique<Button>(Rect(36, y, 49, y + 2), "Отмена"_cp, cmCancel));
  info_ = Insert(std::make_unique<StaticText>(Rect(3, 17, 49, 18), ""));
  list_->on_focus = [this](int i) {
    const std::string& name = list_->Items()[static_cast<size_t>(i)];
    input_->SetText(name);
  };
  list_->on_choose = [this](int i) {
    input_->SetText(list_->Items()[static_cast<size_t>(i)]);
    PutEvent(Event::Command(first_command_));
  };
  first_command_ = (buttons & fdOpenButton) ? cmFileOpen : cmOK;
  ShowName(wildcard_);
  input_->Select();
  ReadDirectory();
}

void FileDialog::ShowName(std::string_view name) {
  // Selected whole: the first character typed replaces it.
  input_->SetText(name);
  input_->SelectAll();
}

void FileDialog::ReadDirectory() {
  std::vector<std::string> dirs, files;
  std::error_code ec;
  fs::path dir(directory_);
  // The root has no parent to go up to, so it gets no "../" entry.
  if (dir.has_parent_path() && dir != dir.root_path()) dirs.push_back("../");
  // The error code overloads make an unreadable directory end the loop instead of throwing;
  // entries read so far are still listed.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    std::string shown = Utf8ToCp866(name, '?');
    std::error_code type_ec;
    if (it->is_directory(type_ec)) {
      dirs.push_back(shown + "/");
    } else if (WildcardMatch(wildcard_, shown)) {
      files.push_back(shown);
    }
  }
  // Sorting starts behind "../" to keep it first among the directories, which follow the files.
  std::sort(dirs.begin() + (dirs.empty() || dirs[0] != "../" ? 0 : 1), dirs.end());
  std::sort(files.begin(), files.end());
  std::vector<std::string> all = files;
  all.insert(all.end(), dirs.begin(), dirs.end());
  list_->SetItems(std::move(all));
  std::string where = Utf8ToCp866(directory_, '?');
  // The line is 46 columns wide: three dots plus the last 43 characters, so the deepest part of
  // the path stays visible.
  if (where.size() > 46) where = "..." + where.substr(where.size() - 43);
  info_->SetText(where);
}

void FileDialog::HandleEvent(Event& event) {
  Dialog::HandleEvent(event);
  if (event.what == evCommand && event.command == cmFileOpen && GetState(sfModal)) {
    EndModal(cmFileOpen);
    ClearEvent(event);
  }
}

// Returns true only for cancelling or for a usable file name. A wildcard or a directory is
// consumed here as navigation and returns false.
bool FileDialog::Valid(uint16_t command) {
  if (command == 0 || command == cmCancel) return true;
  std::string typed(TrimTrailing(input_->Text()));
  if (typed.empty()) return false;
  std::string utf8 = Cp866ToUtf8(typed);
  std::error_code ec;
  fs::path path = fs::path(utf8).is_absolute() ? fs::path(utf8) : fs::path(directory_) / utf8;
  // Resolves ".." by text alone: "../" typed in "/a/b" becomes "/a/", whose empty leaf is then
  // stripped to give "/a".
  path = path.lexically_normal();
  std::string leaf = path.filename().string();
  if (leaf.empty()) {  // "dir/": the directory itself
    path = path.parent_path();
    leaf = path.filename().string();
  }
  if (leaf.find_first_of("*?") != std::string::npos) {
    fs::path parent = path.parent_path();
    if (!fs::is_directory(parent, ec)) {
      if (Application* app = App()) app->MessageBox(BoxKind::Error, "Неверный каталог"_cp, mbOK);
      return false;
    }
    directory_ = parent.string();
    wildcard_ = Utf8ToCp866(leaf, '?');
    ShowName(wildcard_);
    ReadDirectory();
    return false;
  }
  if (fs::is_directory(path, ec)) {
    directory_ = path.string();
    ShowName(wildcard_);
    ReadDirectory();
    return false;
  }
  // Only the parent directory has to exist, so a name for a new file is accepted.
  if (!fs::is_directory(path.parent_path(), ec)) {
    if (Application* app = App()) app->MessageBox(BoxKind::Error, "Неверный каталог"_cp, mbOK);
    return false;
  }
  file_name_ = path.string();
  return true;
}

std::string FileDialog::FileName() const {
  return Utf8ToCp866(file_name_, '?');
}

// Before a name is accepted this gives the typed text, afterwards the full path. A temporary input
// line cuts it to 79 characters and writes the record layout.
void FileDialog::GetData(std::span<std::byte> record) const {
  if (record.size() < DataSize()) return;
  InputLine copy({0, 0, 1, 1}, 79);
  copy.SetText(file_name_.empty() ? input_->Text() : FileName());
  copy.GetData(record);
}

void FileDialog::SetData(std::span<const std::byte> record) {
  input_->SetData(record);
  input_->SelectAll();
  // A name with a wildcard also sets the list's wildcard.
  if (input_->Text().find_first_of("*?") != std::string::npos) {
    wildcard_ = input_->Text();
    ReadDirectory();
  }
}

}  // namespace zontal::tui
