// The menu bar on the top line with its pull-down menus, and the status line on the bottom line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tui/view.h"

namespace zontal::tui {

// A menu bar entry (with `items`, or a command of its own), a menu item or a separator. Texts
// are code page 866 with "~" around the hot letter.
struct MenuItem {
  std::string name;  // empty: a separator line
  uint16_t command = 0;
  uint16_t key = kbNoKey;
  std::string key_label;
  std::vector<MenuItem> items;

  bool IsSeparator() const { return name.empty(); }
  static MenuItem Item(std::string_view name, uint16_t command, uint16_t key = kbNoKey,
                       std::string_view key_label = {});
  static MenuItem Submenu(std::string_view name, std::vector<MenuItem> items);
  static MenuItem Separator() { return {}; }
};

// The standard edit items (Undo, Cut, Copy, Paste, Clear) and window items (Tile, Cascade, Close
// all, Size/Move, Zoom, Next, Previous, Close).
std::vector<MenuItem> StandardEditItems();
std::vector<MenuItem> StandardWindowItems();

class MenuBox;

class MenuBar : public View {
 public:
  MenuBar(const Rect& bounds, std::vector<MenuItem> entries);
  ~MenuBar() override;
  void Draw(Canvas& canvas) override;
  void HandleEvent(Event& event) override;

  // Runs the menu from entry `entry`, its menu pulled down when `open`; returns the command
  // chosen, 0 when the menu was left without one. `mouse` is the press that opened it.
  uint16_t Execute(int entry, bool open, const Event* mouse = nullptr);
  const std::vector<MenuItem>& Entries() const { return entries_; }
  // The entry under the column `x` of the bar, -1 for none.
  int EntryAt(int x) const;
  int EntryX(int entry) const;
  bool Running() const { return selected_ >= 0; }

 private:
  bool Enabled(const MenuItem& item) const;
  uint16_t FindKey(const std::vector<MenuItem>& items, uint16_t key, bool& found) const;
  // The command of the item or bar entry whose key is `key`; `found` false when there is none.
  uint16_t KeyCommand(uint16_t key, bool& found) const;
  void OpenBox();
  void CloseBox();

  std::vector<MenuItem> entries_;
  int selected_ = -1;
  MenuBox* box_ = nullptr;
};

// A key of the status line; with an empty text it is hidden and only its key works.
struct StatusItem {
  std::string text;  // "~F9~ Выборка телеграмм"
  uint16_t key = kbNoKey;
  uint16_t command = 0;
};

// The standard hidden keys: Alt-X, F10, Alt-F3, F5, Ctrl-F5, F6 and Shift-F6.
std::vector<StatusItem> StandardStatusKeys();

class StatusLine : public View {
 public:
  StatusLine(const Rect& bounds, std::vector<StatusItem> items);
  void Draw(Canvas& canvas) override;
  void HandleEvent(Event& event) override;
  const std::vector<StatusItem>& Items() const { return items_; }
  // The shown item under the column `x`, -1 for none.
  int ItemAt(int x) const;

 private:
  std::vector<StatusItem> items_;
  int pressed_ = -1;
  bool tracking_ = false;  // a press is being followed to its release
};

}  // namespace zontal::tui
