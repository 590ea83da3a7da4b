/*
 * Draws and runs the menu bar with its pulled-down boxes, and the status line; both turn keys and
 * mouse clicks into commands. MenuBar::HandleEvent either rewrites a shortcut key into its command
 * in place or calls Execute, a modal loop that reads events itself until an item is chosen or the
 * menu is left, and then posts the resulting command. During that loop selected_ is the
 * highlighted bar entry and box_ the open MenuBox, which shows that entry's items and is inserted
 * into the application. The status line needs no box: it matches keys against its items and
 * follows a mouse press until the release. Commands that are not enabled are drawn in their own
 * colours and are never issued.
 */
#include "tui/menu.h"

#include <algorithm>

#include "tui/application.h"

namespace zontal::tui {

// The key and its label are independent: the key is what the look-up compares, the label is only
// text drawn at the right. Changing a shortcut means changing both.
MenuItem MenuItem::Item(std::string_view name, uint16_t command, uint16_t key,
                        std::string_view key_label) {
  MenuItem m;
  m.name = name;
  m.command = command;
  m.key = key;
  m.key_label = key_label;
  return m;
}

// What makes an entry a submenu is its non-empty item list; with an empty list the code below
// treats it as a plain command entry.
MenuItem MenuItem::Submenu(std::string_view name, std::vector<MenuItem> items) {
  MenuItem m;
  m.name = name;
  m.items = std::move(items);
  return m;
}

// Undo has a key but no label, so Alt+Backspace works without being shown in the box.
std::vector<MenuItem> StandardEditItems() {
  return {MenuItem::Item("~U~ndo", cmUndo, kbAltBack),
          MenuItem::Item("Cu~t~", cmCut, kbShiftDel, "Shift+Del"),
          MenuItem::Item("~C~opy", cmCopy, kbCtrlIns, "Ctrl+Ins"),
          MenuItem::Item("~P~aste", cmPaste, kbShiftIns, "Shift+Ins"),
          MenuItem::Item("C~l~ear", cmClear, kbCtrlDel, "Ctrl+Del")};
}

std::vector<MenuItem> StandardWindowItems() {
  return {MenuItem::Item("~T~ile", cmTile),
          MenuItem::Item("C~a~scade", cmCascade),
          MenuItem::Item("Cl~o~se all", cmCloseAll),
          MenuItem::Item("~S~ize/Move", cmResize, kbCtrlF5, "Ctrl+F5"),
          MenuItem::Item("~Z~oom", cmZoom, kbF5, "F5"),
          MenuItem::Item("~N~ext", cmNext, kbF6, "F6"),
          MenuItem::Item("~P~revious", cmPrev, kbShiftF6, "Shift+F6"),
          MenuItem::Item("~C~lose", cmClose, kbAltF3, "Alt+F3")};
}

// The pulled-down menu of one bar entry.
class MenuBox : public View {
 public:
  // Keeps a reference to the items, not a copy: the bar's entries must stay unchanged and alive
  // while a box is open.
  MenuBox(const Rect& bounds, const std::vector<MenuItem>& items) : View(bounds), items_(items) {
    state_ |= sfShadow;
  }
  // Size with the frame: the widest item, where a key label adds its length and a gap of 2, plus a
  // frame column and a blank on each side. A widest item of 16 cells in a list of 5 gives a box of
  // 20 by 7.
  static Point SizeFor(const std::vector<MenuItem>& items) {
    int inner = 0;
    for (const auto& item : items) {
      int w = HotTextWidth(item.name);
      if (!item.key_label.empty()) w += 2 + static_cast<int>(item.key_label.size());
      inner = std::max(inner, w);
    }
    return {inner + 4, static_cast<int>(items.size()) + 2};
  }
  void Draw(Canvas& canvas) override {
    int w = Size().x, h = Size().y;
    Attr n = kTheme.menu_normal;
    canvas.Fill(Extent(), ' ', n);
    for (int x = 1; x < w - 1; ++x) {
      canvas.Put(x, 0, '\xC4', n);
      canvas.Put(x, h - 1, '\xC4', n);
    }
    for (int y = 1; y < h - 1; ++y) {
      canvas.Put(0, y, '\xB3', n);
      canvas.Put(w - 1, y, '\xB3', n);
    }
    canvas.Put(0, 0, '\xDA', n);
    canvas.Put(w - 1, 0, '\xBF', n);
    canvas.Put(0, h - 1, '\xC0', n);
    canvas.Put(w - 1, h - 1, '\xD9', n);
    for (size_t i = 0; i < items_.size(); ++i) {
      int y = static_cast<int>(i) + 1;
      const MenuItem& item = items_[i];
      // A separator joins the frame at both sides and skips the command check below, since it has
      // no command to ask about.
      if (item.IsSeparator()) {
        canvas.Put(0, y, '\xC3', n);
        for (int x = 1; x < w - 1; ++x)
          canvas.Put(x, y, '\xC4', n);
        canvas.Put(w - 1, y, '\xB4', n);
        continue;
      }
      bool enabled = item.items.empty() ? CommandEnabled(item.command) : true;
      bool sel = static_cast<int>(i) == selected;
      Attr a = sel ? (enabled ? kTheme.menu_selected : kTheme.menu_selected_disabled)
                   : (enabled ? kTheme.menu_normal : kTheme.menu_disabled);
      // A disabled item takes its own colour for the hot letter too, so the letter does not stand
      // out.
      Attr hot = enabled ? (sel ? kTheme.menu_selected_hot : kTheme.menu_hot) : a;
      canvas.Fill({1, y, w - 1, y + 1}, ' ', a);
      canvas.HotText(2, y, item.name, a, hot);
      if (!item.key_label.empty()) {
        canvas.Text(w - 2 - static_cast<int>(item.key_label.size()), y, item.key_label, a);
      }
    }
  }
  // Index of the highlighted item, -1 for none. MenuBar::Execute writes it directly and never sets
  // it to a separator.
  int selected = -1;

 private:
  const std::vector<MenuItem>& items_;
};

MenuBar::MenuBar(const Rect& bounds, std::vector<MenuItem> entries)
    : View(bounds), entries_(std::move(entries)) {
  options |= ofPreProcess;
  grow_mode = gfGrowHiX;
}

// The box refers to entries_, so it has to go before the members are destroyed.
MenuBar::~MenuBar() {
  CloseBox();
}

// The first entry starts at column 1 and each takes its name plus a blank on both sides, as Draw
// paints them. Names of 4 and 6 cells start at columns 1 and 7, and the next entry at 15.
int MenuBar::EntryX(int entry) const {
  int x = 1;
  for (int i = 0; i < entry && i < static_cast<int>(entries_.size()); ++i) {
    x += HotTextWidth(entries_[static_cast<size_t>(i)].name) + 2;
  }
  return x;
}

// The ranges exclude their right end and touch each other: with entries at 1 and 7, column 6 is
// still the first and column 7 the second. Column 0 and the space after the last entry give -1.
int MenuBar::EntryAt(int x) const {
  for (int i = 0; i < static_cast<int>(entries_.size()); ++i) {
    int from = EntryX(i);
    int to = from + HotTextWidth(entries_[static_cast<size_t>(i)].name) + 2;
    if (x >= from && x < to) return i;
  }
  return -1;
}

// A submenu counts as enabled even when every command in it is disabled, so it can still be
// opened.
bool MenuBar::Enabled(const MenuItem& item) const {
  return !item.items.empty() || CommandEnabled(item.command);
}

void MenuBar::Draw(Canvas& canvas) {
  canvas.Fill(Extent(), ' ', kTheme.menu_normal);
  for (int i = 0; i < static_cast<int>(entries_.size()); ++i) {
    const MenuItem& e = entries_[static_cast<size_t>(i)];
    bool enabled = Enabled(e);
    bool sel = i == selected_;
    Attr a = sel ? (enabled ? kTheme.menu_selected : kTheme.menu_selected_disabled)
                 : (enabled ? kTheme.menu_normal : kTheme.menu_disabled);
    Attr hot = enabled ? (sel ? kTheme.menu_selected_hot : kTheme.menu_hot) : a;
    int x = EntryX(i);
    canvas.Put(x, 0, ' ', a);
    int w = canvas.HotText(x + 1, 0, e.name, a, hot);
    canvas.Put(x + 1 + w, 0, ' ', a);
  }
}

// Searches depth first, so the first item wins when two share a key, even if its command is
// disabled. The caller must pass `found` as false: the recursion stops on it, as a returned 0
// alone does not tell a hit from a miss.
uint16_t MenuBar::FindKey(const std::vector<MenuItem>& items, uint16_t key, bool& found) const {
  for (const auto& item : items) {
    if (!item.items.empty()) {
      uint16_t c = FindKey(item.items, key, found);
      if (found) return c;
    } else if (!item.IsSeparator() && item.key != kbNoKey && item.key == key) {
      found = true;
      return item.command;
    }
  }
  return 0;
}

uint16_t MenuBar::KeyCommand(uint16_t key, bool& found) const {
  found = false;
  uint16_t c = FindKey(entries_, key, found);
  if (found) return c;
  for (const auto& en : entries_) {
    if (en.items.empty() && en.key != kbNoKey && en.key == key) {
      found = true;
      return en.command;
    }
  }
  return 0;
}

void MenuBar::OpenBox() {
  // At most one box is open at a time; the old one is removed even when the new entry has nothing
  // to pull down.
  CloseBox();
  Application* app = App();
  if (app == nullptr || selected_ < 0) return;
  const MenuItem& entry = entries_[static_cast<size_t>(selected_)];
  if (entry.items.empty()) return;
  Point size = MenuBox::SizeFor(entry.items);
  // Moves the box left when it would pass the right edge: on an 80-column screen a 20-wide box for
  // an entry at column 70 opens at 60. A box wider than the screen starts at 0.
  int x = std::min(EntryX(selected_), std::max(app->Size().x - size.x, 0));
  auto box = std::make_unique<MenuBox>(Rect({x, Origin().y + 1}, Point{x, Origin().y + 1} + size),
                                       entry.items);
  // The application owns the box from here on; box_ only points to it and must be reset when the
  // box is removed.
  box_ = app->Insert(std::move(box));
}

// Does nothing when no box is open, so callers need not check first.
void MenuBar::CloseBox() {
  if (box_ == nullptr) return;
  if (Application* app = App()) app->Remove(box_);
  box_ = nullptr;
}

// Returns the chosen command, or 0 when the menu is left without one; the caller posts it. `entry`
// is clamped to the bar, and of `mouse` only its presence matters: it means that a button is
// already down.
uint16_t MenuBar::Execute(int entry, bool open, const Event* mouse) {
  Application* app = App();
  if (app == nullptr || entries_.empty()) return 0;
  int count = static_cast<int>(entries_.size());
  selected_ = std::clamp(entry, 0, count - 1);
  // Looks selected_ up on each call, so the lambdas below follow the highlight as it moves along
  // the bar.
  auto items = [&]() -> const std::vector<MenuItem>& {
    return entries_[static_cast<size_t>(selected_)].items;
  };
  // Walks from `from` in steps of `dir`, wrapping at both ends, to the first item that is not a
  // separator. With 5 items, Up from item 0 starts at -1, which becomes 4. Gives -1 when the list
  // is empty or holds separators only.
  auto first_item = [&](int from, int dir) {
    int n = static_cast<int>(items().size());
    for (int k = 0; k < n; ++k) {
      int i = ((from + dir * k) % n + n) % n;
      if (!items()[static_cast<size_t>(i)].IsSeparator()) return i;
    }
    return -1;
  };
  auto open_box = [&] {
    OpenBox();
    if (box_ != nullptr) box_->selected = first_item(0, 1);
  };
  if (open) open_box();
  // Pulled down at once (Alt with a letter, a click): Esc leaves the whole menu.
  const bool pulled_at_once = open;
  uint16_t result = 0;
  bool done = false;
  bool held = mouse != nullptr;
  // Ends the loop only for an enabled command. For separators, submenus and disabled commands it
  // does nothing, and the menu stays open.
  auto choose = [&](const MenuItem& item) {
    if (!item.IsSeparator() && item.items.empty() && CommandEnabled(item.command)) {
      result = item.command;
      done = true;
    }
  };
  while (!done) {
    Event e;
    app->GetEvent(e);
    if (e.what == evKeyDown) {
      int sel = box_ != nullptr ? box_->selected : -1;
      switch (e.key) {
        case kbLeft:
        case kbRight: {
          // Must be read before CloseBox, which resets box_: a box opens for the new entry only if
          // one was open for the old.
          bool was_open = box_ != nullptr;
          selected_ = ((selected_ + (e.key == kbLeft ? -1 : 1)) % count + count) % count;
          CloseBox();
          if (was_open) open_box();
          break;
        }
        case kbDown:
          if (box_ == nullptr) {
            open_box();
          } else {
            box_->selected = first_item(sel + 1, 1);
          }
          break;
        case kbUp:
          if (box_ != nullptr) box_->selected = first_item(sel - 1, -1);
          break;
        case kbEnter:
          if (box_ == nullptr) {
            if (items().empty()) {
              choose(entries_[static_cast<size_t>(selected_)]);
            } else {
              open_box();
            }
          } else if (sel >= 0) {
            choose(items()[static_cast<size_t>(sel)]);
          }
          break;
        case kbEsc:
          if (box_ != nullptr && !pulled_at_once) {
            CloseBox();
          } else {
            done = true;
          }
          break;
        case kbF10:
          done = true;
          break;
        default: {
          // Alt with a letter always picks a bar entry; a plain letter picks an item of the open
          // menu, or a bar entry while none is open.
          bool alt = AltChar(e.key) != 0;
          // HotKeyMatches with `plain` set accepts Alt with the letter as well as the letter, so
          // without the `alt` test an item of the open box would take a key meant for the bar.
          if (box_ != nullptr && !alt) {
            for (size_t i = 0; i < items().size(); ++i) {
              const MenuItem& item = items()[i];
              if (!item.IsSeparator() && HotKeyMatches(HotLetter(item.name), e.key, true)) {
                box_->selected = static_cast<int>(i);
                choose(item);
                break;
              }
            }
          } else {
            for (int i = 0; i < count; ++i) {
              const MenuItem& en = entries_[static_cast<size_t>(i)];
              if (HotKeyMatches(HotLetter(en.name), e.key, true)) {
                selected_ = i;
                CloseBox();
                if (en.items.empty()) {
                  choose(en);
                } else {
                  open_box();
                }
                break;
              }
            }
          }
          // Not a hot letter: the key of any item runs its command, when enabled.
          if (!done) {
            // The look-up covers the whole bar, not just the open box. A disabled match leaves the
            // menu open.
            bool found = false;
            const uint16_t c = KeyCommand(e.key, found);
            if (found && CommandEnabled(c)) {
              result = c;
              done = true;
            }
          }
          break;
        }
      }
    } else if (e.what & evMouse) {
      if (e.what == evMouseDown) held = true;
      if (MouseInView(e.where)) {
        int en = EntryAt(MakeLocal(e.where).x);
        if (en < 0) {
          // A press on the bar beside the entries leaves the menu.
          if (e.what == evMouseDown) done = true;
        } else if (e.what == evMouseUp) {
          // A release runs an entry that is itself a command; over an entry with items it leaves
          // the box open, so a simple click keeps the menu pulled down.
          if (entries_[static_cast<size_t>(en)].items.empty())
            choose(entries_[static_cast<size_t>(en)]);
        } else if (held && (en != selected_ || box_ == nullptr)) {
          selected_ = en;
          CloseBox();
          open_box();
        }
      } else if (box_ != nullptr && box_->MouseInView(e.where)) {
        // Row 0 of the box is its frame, so local row 3 is item 2. The frame rows fall outside the
        // range and are ignored.
        int i = box_->MakeLocal(e.where).y - 1;
        if (i >= 0 && i < static_cast<int>(items().size()) &&
            !items()[static_cast<size_t>(i)].IsSeparator()) {
          if (held || e.what == evMouseDown) box_->selected = i;
          if (e.what == evMouseUp) choose(items()[static_cast<size_t>(i)]);
        }
      } else if (e.what == evMouseDown) {
        // A press outside both the bar and the box ends the menu and is used up by that; a release
        // there leaves it open.
        done = true;
      }
      if (e.what == evMouseUp) held = false;
    } else if (e.what != evNothing) {
      // A posted event ends the menu and is handled after it, in its place.
      app->PutEventFront(e);
      done = true;
    }
  }
  // The box and the highlight are gone before the caller posts the command, so it does not run
  // with the menu still up.
  CloseBox();
  selected_ = -1;
  return result;
}

void MenuBar::HandleEvent(Event& event) {
  if (event.what == evKeyDown) {
    for (int i = 0; i < static_cast<int>(entries_.size()); ++i) {
      const MenuItem& en = entries_[static_cast<size_t>(i)];
      // Only Alt with the hot letter counts here, as a plain letter must stay available for typing
      // while no menu is active.
      if (AltChar(event.key) != 0 && HotKeyMatches(HotLetter(en.name), event.key, false)) {
        ClearEvent(event);
        // An entry without items gives its command at once, with no modal loop. The key is used up
        // even when that command is disabled.
        uint16_t c =
            en.items.empty() ? (CommandEnabled(en.command) ? en.command : 0) : Execute(i, true);
        if (c != 0) PutEvent(Event::Command(c));
        return;
      }
    }
    bool found = false;
    const uint16_t c = KeyCommand(event.key, found);
    if (found) {
      if (CommandEnabled(c)) {
        // A shortcut becomes its command within the same event instead of being queued. The key of
        // a disabled command is cleared, so it does not go on as an ordinary key; a key no item
        // has is left untouched.
        event = Event::Command(c);
      } else {
        ClearEvent(event);
      }
    }
  } else if (event.what == evCommand && event.command == cmMenu) {
    ClearEvent(event);
    // Starts with the first entry highlighted and nothing pulled down, so Esc in a box goes back
    // to the bar and a second Esc leaves it.
    uint16_t c = Execute(0, false);
    if (c != 0) PutEvent(Event::Command(c));
  } else if (event.what == evMouseDown && MouseInView(event.where)) {
    int en = EntryAt(MakeLocal(event.where).x);
    ClearEvent(event);
    if (en < 0) return;
    // The event is already cleared, which does no harm: Execute only checks that the pointer is
    // not null.
    uint16_t c = Execute(en, true, &event);
    if (c != 0) PutEvent(Event::Command(c));
  }
}

// Items without text take no space on the line and cannot be clicked, but their keys still work.
// F10 gives cmMenu, which MenuBar::HandleEvent answers by starting the menu.
std::vector<StatusItem> StandardStatusKeys() {
  return {{"", kbAltX, cmQuit},     {"", kbF10, cmMenu}, {"", kbAltF3, cmClose}, {"", kbF5, cmZoom},
          {"", kbCtrlF5, cmResize}, {"", kbF6, cmNext},  {"", kbShiftF6, cmPrev}};
}

StatusLine::StatusLine(const Rect& bounds, std::vector<StatusItem> items)
    : View(bounds), items_(std::move(items)) {
  grow_mode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
}

// Adds up widths as Draw does, from column 0 and skipping items without text, but returns the
// index in the full list, hidden items included.
int StatusLine::ItemAt(int x) const {
  int pos = 0;
  for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
    const auto& item = items_[static_cast<size_t>(i)];
    if (item.text.empty()) continue;
    int w = HotTextWidth(item.text) + 2;
    if (x >= pos && x < pos + w) return i;
    pos += w;
  }
  return -1;
}

void StatusLine::Draw(Canvas& canvas) {
  canvas.Fill(Extent(), ' ', kTheme.menu_normal);
  int pos = 0;
  for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
    const auto& item = items_[static_cast<size_t>(i)];
    if (item.text.empty()) continue;
    int w = HotTextWidth(item.text) + 2;
    // An item is drawn whole or not at all, and the first that does not fit ends the line.
    if (pos + w > Size().x) break;
    bool enabled = CommandEnabled(item.command);
    bool sel = i == pressed_;
    Attr a = sel ? (enabled ? kTheme.menu_selected : kTheme.menu_selected_disabled)
                 : (enabled ? kTheme.menu_normal : kTheme.menu_disabled);
    Attr hot = enabled ? (sel ? kTheme.menu_selected_hot : kTheme.menu_hot) : a;
    canvas.Put(pos, 0, ' ', a);
    canvas.HotText(pos + 1, 0, item.text, a, hot);
    canvas.Put(pos + w - 1, 0, ' ', a);
    pos += w;
  }
}

void StatusLine::HandleEvent(Event& event) {
  if (event.what == evKeyDown) {
    for (const auto& item : items_) {
      // The first item with the key decides: when its command is disabled the key is cleared and
      // later items are not tried.
      if (item.key != kbNoKey && item.key == event.key) {
        if (CommandEnabled(item.command)) {
          event = Event::Command(item.command);
        } else {
          ClearEvent(event);
        }
        return;
      }
    }
  } else if (event.what == evMouseDown) {
    // A press that comes while the button is held (no release between: the events reach the
    // status line first) belongs to the loop already tracking it: one loop at a time.
    if (tracking_) return;
    // The guard resets the flag on every way out, an exception such as EndRequest included. A flag
    // left set would make the line ignore all later presses.
    tracking_ = true;
    struct Untrack {
      bool& flag;
      ~Untrack() { flag = false; }
    } untrack{tracking_};
    // The key acts when the button is let go over it.
    Event e = event;
    // Draw highlights the item at pressed_, so updating it moves the highlight with the mouse; -1
    // while the mouse is off the line.
    pressed_ = ItemAt(MakeLocal(e.where).x);
    while (NextMouseEvent(e, evMouseMove)) {
      pressed_ = MouseInView(e.where) ? ItemAt(MakeLocal(e.where).x) : -1;
    }
    // The event that ends the loop does not reach its body, so the final position is tested here.
    // Without an application the place of the press itself decides.
    if (App() == nullptr)
      pressed_ = ItemAt(MakeLocal(event.where).x);
    else
      pressed_ = MouseInView(e.where) ? ItemAt(MakeLocal(e.where).x) : -1;
    // The index is saved so that the highlight can be dropped before the command goes out. Letting
    // go off the items, or over a disabled one, just uses up the press.
    int chosen = pressed_;
    pressed_ = -1;
    ClearEvent(event);
    if (chosen >= 0 && CommandEnabled(items_[static_cast<size_t>(chosen)].command)) {
      event = Event::Command(items_[static_cast<size_t>(chosen)].command);
    }
  }
}

}  // namespace zontal::tui
