/*
 * Draws dialogs and their controls and turns keys and clicks into commands. A control that takes
 * an event clears it, so a dialog acts on Esc and Enter only after its controls have declined
 * them. A button does not close its dialog: it queues a command, which comes back through the
 * event loop and ends the modal run. Labels and history buttons hold plain pointers to the control
 * they serve, which must outlive them. One layout routine breaks text into lines, both to size a
 * message box and to draw its text.
 */
#include "tui/dialog.h"

#include <algorithm>
#include <cstring>

#include "tui/application.h"
#include "util/cp866.h"

namespace zontal::tui {

Dialog::Dialog(const Rect& bounds, std::string_view title) : Window(bounds, title, 0) {
  // Set after the Window constructor has run, so these values replace whatever it chose.
  palette = WindowPalette::Gray;
  flags = wfMove | wfClose;
  grow_mode = 0;
}

void Dialog::HandleEvent(Event& event) {
  // The controls go first; a key one of them took is cleared and no longer matches the tests
  // below.
  Window::HandleEvent(event);
  if (event.what == evKeyDown) {
    if (event.key == kbEsc) {
      // The event is rewritten in place, so the command switch below handles it in this same call.
      // In a dialog that is not modal it stays uncleared for the caller.
      event = Event::Command(cmCancel);
    } else if (event.key == kbEnter) {
      Event def = Event::Broadcast(cmDefault);
      // The qualified call sends the broadcast straight to the controls without re-entering this
      // method. The button that answers only queues its command, so the dialog ends on a later
      // pass through evCommand.
      Group::HandleEvent(def);
      ClearEvent(event);
      return;
    }
  }
  if (event.what == evCommand) {
    switch (event.command) {
      case cmOK:
      case cmCancel:
      case cmYes:
      case cmNo:
        if (GetState(sfModal)) {
          EndModal(event.command);
          ClearEvent(event);
        }
        break;
      default:
        break;
    }
  }
}

bool Dialog::Valid(uint16_t command) {
  // The controls are not asked on cancel, so a field that refuses its contents cannot keep the
  // dialog open.
  return command == cmCancel || Group::Valid(command);
}

void Dialog::Close() {
  if (GetState(sfModal)) {
    // A modal dialog only ends its run here; the code that started the run still uses it and
    // removes it afterwards.
    EndModal(cmCancel);
  } else {
    Window::Close();
  }
}

Button::Button(const Rect& bounds, std::string_view title, uint16_t command, uint8_t flags)
    : View(bounds), title_(title), command_(command), flags_(flags) {
  // Both extra passes are needed for the hot letter, which must work while another control has the
  // focus.
  options |= ofSelectable | ofPreProcess | ofPostProcess;
}

void Button::Draw(Canvas& canvas) {
  const WindowColors& c = OwnerColors(*this, WindowPalette::Gray);
  bool enabled = CommandEnabled(command_);
  // The default look moves to a focused button; the default one then looks plain.
  auto* focused_button = Owner() != nullptr ? dynamic_cast<Button*>(Owner()->Current()) : nullptr;
  Attr a = c.button;
  if (!enabled) {
    a = c.button_disabled;
  } else if (Selected()) {
    a = c.button_focused;
  } else if (IsDefault() && focused_button == nullptr) {
    a = c.button_default;
  }
  // A disabled button draws its hot letter like the rest of the title.
  Attr hot = enabled ? c.button_hot : a;
  int w = Size().x, h = Size().y;
  int face = w - 1;
  // A pressed face moves one column right, onto the shadow's column: at width 10 it covers columns
  // 0 to 8 when up and 1 to 9 when down. That is why the shadow is drawn only when up.
  int shift = down_ ? 1 : 0;
  Attr bg = MakeAttr(c.button_shadow & 0x0F, c.button_shadow >> 4);
  canvas.Fill(Extent(), ' ', bg);
  for (int y = 0; y < h - 1; ++y)
    canvas.Fill({shift, y, shift + face, y + 1}, ' ', a);
  int tw = HotTextWidth(title_);
  int x = shift + std::max((face - tw) / 2, 0);
  // Centres the title on the h - 1 face rows: row 0 for heights 2 and 3, row 1 for height 4.
  canvas.HotText(x, (h - 1) / 2 > 0 ? (h - 2) / 2 : 0, title_, a, hot);
  if (!down_) {
    // Half blocks at the corner and along the bottom offset the shadow by half a row; starting at
    // column 1 offsets it sideways.
    canvas.Put(w - 1, 0, '\xDC', c.button_shadow);
    for (int y = 1; y < h - 1; ++y)
      canvas.Put(w - 1, y, '\xDB', c.button_shadow);
    for (int xx = 1; xx < w; ++xx)
      canvas.Put(xx, h - 1, '\xDF', c.button_shadow);
  }
}

void Button::Press() {
  // The command is queued, not carried out here, so the caller can finish with its own event
  // first.
  if (CommandEnabled(command_)) PutEvent(Event::Command(command_, this));
}

void Button::HandleEvent(Event& event) {
  if (event.what == evMouseDown) {
    if (!CommandEnabled(command_)) {
      // A click on a disabled button is swallowed and starts no tracking.
      ClearEvent(event);
      return;
    }
    View::HandleEvent(event);
    down_ = true;
    Event e = event;
    bool inside = true;
    // Follows the mouse while the button is held; the face pops up when the pointer leaves and
    // goes down again when it returns.
    while (NextMouseEvent(e, evMouseMove | evMouseAuto)) {
      inside = MouseInView(e.where);
      down_ = inside;
    }
    // The place where tracking ended decides, not the last movement seen, so letting go outside
    // the button cancels the press.
    if (App() != nullptr) inside = MouseInView(e.where);
    down_ = false;
    if (inside) Press();
    ClearEvent(event);
    return;
  }
  if (event.what == evKeyDown) {
    Phase phase = Owner() != nullptr ? Owner()->CurrentPhase() : Phase::Focused;
    char hot = HotLetter(title_);
    // In the pre-process pass the bare letter does not count, because the focused control may
    // still want it as text.
    bool plain = phase != Phase::PreProcess;
    if (HotKeyMatches(hot, event.key, plain) ||
        (phase == Phase::Focused && (event.key == kbEnter || event.Char() == ' '))) {
      Press();
      ClearEvent(event);
    }
    return;
  }
  if (event.what == evBroadcast && event.command == cmDefault && IsDefault()) {
    auto* focused_button = Owner() != nullptr ? dynamic_cast<Button*>(Owner()->Current()) : nullptr;
    // Another focused button keeps the default one from firing, matching Draw, which then shows
    // the default one as plain.
    if (focused_button == nullptr || focused_button == this) {
      Press();
      ClearEvent(event);
    }
  }
}

// Splits at line breaks first, then at the first code 3 in each part, and wraps the pieces. A
// width of zero or less gives no lines, which also keeps the wrap loop from running without
// progress.
std::vector<std::string> LayoutText(std::string_view text, int width) {
  std::vector<std::string> lines;
  if (width <= 0) return lines;
  auto wrap = [&](std::string_view para, bool centre) {
    // The body runs at least once, so an empty paragraph still yields an empty line and blank
    // lines in the text survive.
    do {
      std::string_view piece = para;
      if (static_cast<int>(para.size()) > width) {
        // The last break that fits: at a blank (which goes), or behind a "/" inside a path. A
        // word longer than the width is the only thing cut.
        const size_t w = static_cast<size_t>(width);
        // The search includes position w, since a blank just behind a full line is dropped and
        // takes no room. A slash stays on the line, so its search ends at w - 1.
        size_t cut = para.rfind(' ', w);
        const size_t slash = para.rfind('/', w - 1);
        // A slash behind a blank starts a path and is no place to break. At width 10, "see
        // /usr/local" has its blank at 3 and its last fitting slash at 8, giving "see /usr/" and
        // "local".
        if (slash != std::string_view::npos && slash > 0 && para[slash - 1] != ' ' &&
            (cut == std::string_view::npos || slash > cut)) {
          cut = slash + 1;
        }
        // A cut at 0 would remove nothing and loop forever, so a leading blank counts as no break.
        if (cut == std::string_view::npos || cut == 0) cut = w;
        piece = para.substr(0, cut);
        para.remove_prefix(cut);
        if (!para.empty() && para.front() == ' ') para.remove_prefix(1);
      } else {
        para = {};
      }
      std::string line(piece);
      if (centre) {
        int pad = (width - static_cast<int>(line.size())) / 2;
        line.insert(0, static_cast<size_t>(std::max(pad, 0)), ' ');
      }
      lines.push_back(std::move(line));
    } while (!para.empty());
  };
  size_t start = 0;
  // The test uses <= so that an empty text, or one ending in a break, still gives a last empty
  // line.
  while (start <= text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    std::string_view para =
        text.substr(start, end == std::string_view::npos ? text.npos : end - start);
    size_t c = para.find('\x03');
    if (c == std::string_view::npos) {
      wrap(para, false);
    } else {
      // Text before code 3 gets lines of its own, left-aligned; only what follows is centred.
      if (c > 0) wrap(para.substr(0, c), false);
      wrap(para.substr(c + 1), true);
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

StaticText::StaticText(const Rect& bounds, std::string_view text) : View(bounds), text_(text) {}

void StaticText::Draw(Canvas& canvas) {
  Attr a = OwnerColors(*this, WindowPalette::Gray).static_text;
  canvas.Fill(Extent(), ' ', a);
  // Laid out anew on each draw for the current width; lines beyond the view's height are dropped.
  auto lines = LayoutText(text_, Size().x);
  for (int y = 0; y < Size().y && y < static_cast<int>(lines.size()); ++y) {
    canvas.Text(0, y, lines[static_cast<size_t>(y)], a);
  }
}

Label::Label(const Rect& bounds, std::string_view text, View* link)
    : StaticText(bounds, text), link_(link) {
  // A label is not selectable, so it sees keys only through these two passes.
  options |= ofPreProcess | ofPostProcess;
}

void Label::Draw(Canvas& canvas) {
  const WindowColors& c = OwnerColors(*this, WindowPalette::Gray);
  bool focused = link_ != nullptr && link_->Selected();
  Attr a = focused ? c.label_focused : c.label;
  canvas.Fill(Extent(), ' ', a);
  // The text starts in column 1, so the bounds need a column more than the text.
  canvas.HotText(1, 0, text_, a, c.label_hot);
}

void Label::HandleEvent(Event& event) {
  if (link_ == nullptr) return;
  if (event.what == evMouseDown) {
    link_->Select();
    ClearEvent(event);
  } else if (event.what == evKeyDown) {
    Phase phase = Owner() != nullptr ? Owner()->CurrentPhase() : Phase::Focused;
    // The bare letter counts only after the focused control has passed on it; otherwise typing it
    // into an input line would move the focus.
    if (HotKeyMatches(HotLetter(text_), event.key, phase == Phase::PostProcess)) {
      link_->Select();
      ClearEvent(event);
    }
  }
}

InputLine::InputLine(const Rect& bounds, int max_length)
    : View(bounds), max_length_(std::clamp(max_length, 1, 255)) {
  options |= ofSelectable | ofFirstClick;
}

void InputLine::SetText(std::string_view text) {
  text_ = std::string(text.substr(0, std::min(text.size(), static_cast<size_t>(max_length_))));
  cur_ = first_ = sel_start_ = sel_end_ = 0;
}

void InputLine::SelectAll() {
  // A Shift move that follows keeps the selection's start.
  sel_start_ = 0;
  sel_end_ = static_cast<int>(text_.size());
  cur_ = sel_end_;
  // With the cursor behind the last character, a long text shows its end.
  MakeVisible();
}

// Clears the whole record first so that no old bytes stay behind the text: "abc" with a maximum of
// 5 gives 3, a, b, c, 0, 0. A record that is too short is left untouched.
void InputLine::GetData(std::span<std::byte> record) const {
  if (record.size() < DataSize()) return;
  std::memset(record.data(), 0, DataSize());
  record[0] = static_cast<std::byte>(text_.size());
  std::memcpy(record.data() + 1, text_.data(), text_.size());
}

void InputLine::SetData(std::span<const std::byte> record) {
  if (record.size() < DataSize()) return;
  // The length byte comes from the caller and may exceed the maximum, so it is capped before the
  // characters are read.
  size_t n = std::min(static_cast<size_t>(record[0]), static_cast<size_t>(max_length_));
  SetText(std::string_view(reinterpret_cast<const char*>(record.data() + 1), n));
}

// Scrolls just enough to show the cursor. The outer two columns are kept for the arrows, so width
// 12 leaves room for 10; a cursor at 10 with first_ at 0 moves first_ to 1.
void InputLine::MakeVisible() {
  int room = std::max(Size().x - 2, 1);
  if (cur_ < first_) first_ = cur_;
  if (cur_ >= first_ + room) first_ = cur_ - room + 1;
  first_ = std::max(first_, 0);
}

// Leaves the cursor where the removed text began. It does not scroll, so the caller must run
// MakeVisible afterwards.
void InputLine::DeleteSelection() {
  if (!HasSelection()) return;
  int a = std::min(sel_start_, sel_end_), b = std::max(sel_start_, sel_end_);
  text_.erase(static_cast<size_t>(a), static_cast<size_t>(b - a));
  cur_ = a;
  sel_start_ = sel_end_ = 0;
}

void InputLine::Draw(Canvas& canvas) {
  const WindowColors& c = OwnerColors(*this, WindowPalette::Gray);
  int w = Size().x;
  canvas.Fill(Extent(), ' ', c.input);
  int a = std::min(sel_start_, sel_end_), b = std::max(sel_start_, sel_end_);
  for (int x = 1; x < w - 1; ++x) {
    int i = first_ + x - 1;
    if (i >= static_cast<int>(text_.size())) break;
    bool sel = Selected() && i >= a && i < b;
    canvas.Put(x, 0, text_[static_cast<size_t>(i)], sel ? c.input_selected : c.input);
  }
  if (first_ > 0) canvas.Put(0, 0, '\x11', c.input_arrows);
  if (static_cast<int>(text_.size()) - first_ > w - 2) canvas.Put(w - 1, 0, '\x10', c.input_arrows);
  // Text position first_ stands in column 1, so the cursor's column is offset by one.
  cursor = {cur_ - first_ + 1, 0};
  SetState(sfCursorVis, Focused());
}

void InputLine::HandleEvent(Event& event) {
  View::HandleEvent(event);
  if (event.what == evMouseDown) {
    Point p = MakeLocal(event.where);
    if (p.x == 0 && first_ > 0) {
      // An arrow click scrolls the text without moving the cursor. The early return below skips
      // MakeVisible, which could scroll straight back.
      --first_;
    } else if (p.x == Size().x - 1 && static_cast<int>(text_.size()) - first_ > Size().x - 2) {
      ++first_;
    } else {
      cur_ = std::clamp(first_ + p.x - 1, 0, static_cast<int>(text_.size()));
      sel_start_ = sel_end_ = 0;
      if (event.double_click) SelectAll();
    }
    ClearEvent(event);
    return;
  }
  if (event.what != evKeyDown || !Selected()) return;
  int len = static_cast<int>(text_.size());
  bool shift = event.mods & kmShift;
  // Every cursor key goes through here, which keeps sel_end_ at the cursor while a selection
  // exists. From 3, Shift+Right selects 3 to 4, and Shift+Left then brings the end back to 3 and
  // clears the selection.
  auto move = [&](int to) {
    to = std::clamp(to, 0, len);
    if (shift) {
      // The selection's fixed end is its start; a new one starts at the cursor.
      if (!HasSelection()) sel_start_ = cur_;
      sel_end_ = to;
      if (!HasSelection()) sel_start_ = sel_end_ = 0;  // moved back to its start: none left
    } else {
      sel_start_ = sel_end_ = 0;
    }
    cur_ = to;
  };
  switch (event.key) {
    case kbLeft:
      move(cur_ - 1);
      break;
    case kbRight:
      move(cur_ + 1);
      break;
    case kbHome:
      move(0);
      break;
    case kbEnd:
      move(len);
      break;
    case kbCtrlLeft: {
      int p = cur_;
      // Skips blanks, then the word before them: in "ab  cd" the cursor goes from 4 to 0.
      while (p > 0 && text_[static_cast<size_t>(p - 1)] == ' ')
        --p;
      while (p > 0 && text_[static_cast<size_t>(p - 1)] != ' ')
        --p;
      move(p);
      break;
    }
    case kbCtrlRight: {
      int p = cur_;
      // Goes to the start of the next word: in "ab  cd" from 0 to 4.
      while (p < len && text_[static_cast<size_t>(p)] != ' ')
        ++p;
      while (p < len && text_[static_cast<size_t>(p)] == ' ')
        ++p;
      move(p);
      break;
    }
    case kbBack:
      if (HasSelection()) {
        DeleteSelection();
      } else if (cur_ > 0) {
        text_.erase(static_cast<size_t>(--cur_), 1);
      }
      break;
    case kbDel:
      if (HasSelection()) {
        DeleteSelection();
      } else if (cur_ < len) {
        text_.erase(static_cast<size_t>(cur_), 1);
      }
      break;
    case kbIns:
      SetState(sfCursorIns, !GetState(sfCursorIns));
      break;
    default: {
      // Unsigned, so that letters of the upper half of the code page are not negative and pass the
      // test for control codes.
      auto ch = static_cast<unsigned char>(event.Char());
      // Returns without clearing, so keys the line has no use for remain available to the dialog
      // and other controls.
      if ((event.key >> 8) != 0 || ch < 0x20 || ch == 0x7F) return;
      // Typed text replaces the selection, and this also frees room in a full line.
      DeleteSelection();
      if (Overwrite() && cur_ < static_cast<int>(text_.size())) {
        text_[static_cast<size_t>(cur_++)] = static_cast<char>(ch);
      } else if (static_cast<int>(text_.size()) < max_length_) {
        // Overwriting at the end of the text lands here and appends. With the line full the
        // character is dropped, but the key still counts as taken.
        text_.insert(static_cast<size_t>(cur_++), 1, static_cast<char>(ch));
      }
      break;
    }
  }
  MakeVisible();
  ClearEvent(event);
}

ListBox::ListBox(const Rect& bounds, ScrollBar* v_bar) : View(bounds), v_bar_(v_bar) {
  options |= ofSelectable | ofFirstClick;
  if (v_bar_ != nullptr) {
    v_bar_->on_change = [this](ScrollBar& b) {
      // FocusItem sets the bar in turn; this test stops the two from calling each other endlessly.
      // It works because focused_ is stored before the bar is set.
      if (b.Value() != focused_) FocusItem(b.Value());
    };
  }
}

void ListBox::SetItems(std::vector<std::string> items) {
  items_ = std::move(items);
  focused_ = top_ = 0;
  if (v_bar_ != nullptr) {
    // The bar's value is an item index: 20 items in 8 rows give a maximum of 19 and a page of 7,
    // the same page the PgUp and PgDn keys use.
    v_bar_->SetParams(0, 0, std::max(static_cast<int>(items_.size()) - 1, 0),
                      std::max(Size().y - 1, 1), 1);
  }
}

void ListBox::FocusItem(int index) {
  int n = static_cast<int>(items_.size());
  if (n == 0) return;
  // Clamping here lets the key handlers pass indexes beyond either end.
  index = std::clamp(index, 0, n - 1);
  bool changed = index != focused_;
  focused_ = index;
  if (focused_ < top_) top_ = focused_;
  // Scrolls only as far as needed: with 8 rows and top_ at 0, item 10 moves top_ to 3.
  if (focused_ >= top_ + Size().y) top_ = focused_ - Size().y + 1;
  if (v_bar_ != nullptr) v_bar_->SetValue(focused_);
  // Called last, when the list and the bar already agree, and not when the focus stayed put.
  if (changed && on_focus) on_focus(focused_);
}

void ListBox::Draw(Canvas& canvas) {
  const WindowColors& c = OwnerColors(*this, WindowPalette::Gray);
  canvas.Fill(Extent(), ' ', c.list);
  for (int y = 0; y < Size().y; ++y) {
    int i = top_ + y;
    if (i >= static_cast<int>(items_.size())) break;
    Attr a = c.list;
    if (i == focused_) a = Focused() ? c.list_focused : c.list_selected;
    canvas.Fill({0, y, Size().x, y + 1}, ' ', a);
    canvas.Text(1, y,
                std::string_view(items_[static_cast<size_t>(i)])
                    .substr(0, static_cast<size_t>(std::max(Size().x - 1, 0))),
                a);
  }
}

void ListBox::HandleEvent(Event& event) {
  View::HandleEvent(event);
  if (event.what == evMouseDown) {
    int i = top_ + MakeLocal(event.where).y;
    // A click below the last item changes nothing but is still taken.
    if (i < static_cast<int>(items_.size())) {
      FocusItem(i);
      if (event.double_click && on_choose) on_choose(focused_);
    }
    ClearEvent(event);
    return;
  }
  if (event.what != evKeyDown || !Selected()) return;
  int page = std::max(Size().y - 1, 1);
  switch (event.key) {
    case kbUp:
      FocusItem(focused_ - 1);
      break;
    case kbDown:
      FocusItem(focused_ + 1);
      break;
    case kbPgUp:
      FocusItem(focused_ - page);
      break;
    case kbPgDn:
      FocusItem(focused_ + page);
      break;
    case kbHome:
    case kbCtrlPgUp:
      FocusItem(0);
      break;
    case kbEnd:
    case kbCtrlPgDn:
      FocusItem(static_cast<int>(items_.size()) - 1);
      break;
    case kbEnter:
      // With nothing to choose, Enter stays uncleared and can reach the dialog's default button.
      if (!on_choose || items_.empty()) return;
      on_choose(focused_);
      break;
    default: {
      // A typed letter goes to the next item that starts with it.
      char ch = event.Char();
      if ((event.key >> 8) != 0 || static_cast<unsigned char>(ch) < 0x20 || items_.empty()) return;
      int n = static_cast<int>(items_.size());
      // Starts behind the focused item and wraps, reaching that item last: with 5 items and 3
      // focused the order is 4, 0, 1, 2, 3. Repeating a letter thus steps through its matches.
      for (int k = 1; k <= n; ++k) {
        int i = (focused_ + k) % n;
        const std::string& s = items_[static_cast<size_t>(i)];
        if (!s.empty() && UpperCp866(s[0]) == UpperCp866(ch)) {
          FocusItem(i);
          break;
        }
      }
      break;
    }
  }
  ClearEvent(event);
}

namespace {

// The pull-down list of a history button.
class HistoryPopup : public Dialog {
 public:
  HistoryPopup(const Rect& bounds, const std::vector<std::string>& lines) : Dialog(bounds, "") {
    palette = WindowPalette::Cyan;
    flags = wfClose;
    ScrollBar* bar = StandardScrollBar(true, false);
    list = Insert(std::make_unique<ListBox>(Extent().Shrunk(1, 1), bar));
    // History is kept newest last; reversed, the latest line is on top and focused at first.
    std::vector<std::string> newest_first(lines.rbegin(), lines.rend());
    list->SetItems(std::move(newest_first));
    // The popup has no buttons, so choosing a line ends the run directly.
    list->on_choose = [this](int) { EndModal(cmOK); };
    list->Select();
  }
  ListBox* list;
};

}  // namespace

HistoryButton::HistoryButton(const Rect& bounds, InputLine* link, uint8_t id)
    : View(bounds), link_(link), id_(id) {
  // The Down key arrives here only after the focused input line has left it uncleared.
  options |= ofPostProcess;
}

void HistoryButton::Draw(Canvas& canvas) {
  const WindowColors& c = OwnerColors(*this, WindowPalette::Gray);
  canvas.Put(0, 0, '\xDE', c.history);
  canvas.Put(1, 0, '\x19', MakeAttr(Black, Green));
  canvas.Put(2, 0, '\xDD', c.history);
}

void HistoryButton::Open() {
  Application* app = App();
  if (app == nullptr || link_ == nullptr) return;
  auto& lines = app->History(id_);
  if (lines.empty()) return;
  Point at = link_->MakeGlobal({0, 1});
  int w = link_->Size().x + 3;
  // Two rows go to the frame, so at most 6 entries show at once and the rest scroll.
  int h = std::min(static_cast<int>(lines.size()) + 2, 8);
  Rect r(at.x - 1, at.y, at.x - 1 + w, at.y + h);
  auto popup = std::make_unique<HistoryPopup>(r, lines);
  // The application owns the popup after Insert; this pointer is valid until Remove below, so the
  // chosen line is read before that.
  HistoryPopup* raw = popup.get();
  app->Insert(std::move(popup));
  uint16_t end = app->ExecView(*raw);
  if (end == cmOK && !raw->list->Items().empty()) {
    link_->SetText(raw->list->Items()[static_cast<size_t>(raw->list->Focused())]);
    link_->SelectAll();
    link_->Select();
  }
  app->Remove(raw);
}

void HistoryButton::HandleEvent(Event& event) {
  if (event.what == evMouseDown) {
    // Cleared before Open, which runs an event loop of its own until the popup ends.
    ClearEvent(event);
    Open();
  } else if (event.what == evKeyDown && event.key == kbDown && link_ != nullptr &&
             link_->Selected()) {
    ClearEvent(event);
    Open();
  } else if (event.what == evBroadcast && event.command == cmRecordHistory && link_ != nullptr) {
    if (Application* app = App()) app->AddHistory(id_, link_->Text());
  }
}

std::unique_ptr<Dialog> MakeMessageBox(BoxKind kind, std::string_view text, uint16_t buttons) {
  std::string_view title;
  switch (kind) {
    case BoxKind::Warning:
      title = "Предупреждение"_cp;
      break;
    case BoxKind::Error:
      title = "Ошибка"_cp;
      break;
    case BoxKind::Information:
      title = "Информация"_cp;
      break;
    case BoxKind::Confirmation:
      title = "Подтверждение"_cp;
      break;
  }
  constexpr int kWidth = 40;
  // Must equal the width of the StaticText below (3 to 37, so 34), or the row count would not
  // match the lines it draws.
  auto lines = LayoutText(text, kWidth - 6);
  int text_rows = std::max(static_cast<int>(lines.size()), 3);
  // One line of text still takes 3 rows, giving height 9: text in rows 2 to 4, buttons in 6 and 7,
  // the frame in 0 and 8.
  int h = text_rows + 6;
  auto box = std::make_unique<Dialog>(Rect(0, 0, kWidth, h), title);
  box->options |= ofCentered;
  box->Insert(std::make_unique<StaticText>(Rect(3, 2, kWidth - 3, 2 + text_rows), text));
  // The buttons a box may have, in the order they stand.
  struct ButtonChoice {
    uint16_t flag;
    std::string_view name;
    uint16_t command;
  };
  const ButtonChoice choices[] = {{mbYes, "~Д~а"_cp, cmYes},
                                  {mbNo, "~Н~ет"_cp, cmNo},
                                  {mbOK, "~О~К"_cp, cmOK},
                                  {mbCancel, "Отмена"_cp, cmCancel}};
  constexpr int kButton = 10, kGap = 2;
  int count = 0;
  for (const ButtonChoice& choice : choices)
    count += (buttons & choice.flag) != 0;
  // Centres the row of buttons: two take 22 columns, so they start at 9 and 21.
  int x = (kWidth - (count * kButton + (count - 1) * kGap)) / 2;
  bool first = true;
  for (const ButtonChoice& choice : choices) {
    if (!(buttons & choice.flag)) continue;
    // The first button present becomes the default and gets the focus, so with Yes and No, Enter
    // means Yes.
    auto* b = box->Insert(std::make_unique<Button>(Rect(x, h - 3, x + kButton, h - 1), choice.name,
                                                   choice.command, first ? bfDefault : bfNormal));
    if (first) b->Select();
    first = false;
    x += kButton + kGap;
  }
  return box;
}

Answer Application::MessageBox(BoxKind kind, std::string_view text, uint16_t buttons) {
  // Returns only when the modal run is over; a command other than OK, Yes or No comes back as
  // Cancel.
  return AnswerOf(ExecDialog(MakeMessageBox(kind, text, buttons)));
}

}  // namespace zontal::tui
