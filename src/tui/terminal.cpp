#include "tui/terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "tui/keys.h"
#include "util/cp866.h"

namespace zontal::tui {

namespace {

// Mouse: press and release, motion while a button is held, SGR reports; Alt sends Esc.
constexpr char kModesOn[] = "\033[?1000h\033[?1002h\033[?1006h\033[?1036h";
constexpr char kModesOff[] = "\033[?1006l\033[?1002l\033[?1000l\033[?1036l";

// The first ones end the program through its event loop, as a quit that asks nothing: a
// request to end, the user signals, the timers and the CPU time limit. The others are crashes,
// or ask for a core dump. SIGINT and SIGQUIT are the error reporter's: ignored, as Ctrl-Break.
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
                            SIGSEGV, SIGBUS, SIGFPE,  SIGILL,  SIGABRT, SIGTRAP,   SIGSYS};
constexpr size_t kSignalCount = std::size(kSignals);
constexpr size_t kEndSignalCount = 8;
static_assert(kSignals[kEndSignalCount - 1] == SIGXCPU && kSignals[kEndSignalCount] == SIGSEGV);
// A wait without limit is cut into slices this long, so that an end request that came just
// before the wait began is seen.
constexpr int kWaitSliceMs = 200;

// The one piece of mutable process-wide state in the program, the exception to "no mutable
// globals": a signal handler can reach nothing else. It holds what the crash handler needs to
// put the terminal back (the descriptor, the tty attributes from before the screen, the bytes
// that reset the terminal, the handlers that were there before) and the end request of an end
// signal. The terminal fills it before it installs the handlers and empties it after it
// has put the old ones back; the handlers only read it, but for `end_signal`.
struct SignalRecord {
  bool armed = false;
  int fd = -1;
  bool have_tty = false;
  termios tty{};
  char reset[256] = {};
  size_t reset_length = 0;
  struct sigaction previous[kSignalCount] = {};
  volatile sig_atomic_t end_signal = 0;
};
SignalRecord signal_record;

size_t SignalIndex(int sig) {
  for (size_t i = 0; i < kSignalCount; ++i) {
    if (kSignals[i] == sig) return i;
  }
  return 0;
}

void AppendReset(const char* bytes) {
  if (bytes == nullptr || bytes == reinterpret_cast<const char*>(-1)) return;
  const size_t n = std::strlen(bytes);
  SignalRecord& r = signal_record;
  if (r.reset_length + n > sizeof r.reset) return;
  std::memcpy(r.reset + r.reset_length, bytes, n);
  r.reset_length += n;
}

// An end signal: only noted; the event loop ends the program.
void NoteEnd(int sig) {
  signal_record.end_signal = sig;
}

// A crash: the terminal put back with async-signal-safe calls only, then the signal handed to
// the handler that was there before (the default one: the process dies of it).
void RestoreAndDie(int sig) {
  const SignalRecord& r = signal_record;
  if (r.armed) {
    ssize_t ignored = ::write(r.fd, r.reset, r.reset_length);
    (void)ignored;
    if (r.have_tty) ::tcsetattr(r.fd, TCSANOW, &r.tty);
  }
  ::sigaction(sig, &r.previous[SignalIndex(sig)], nullptr);
  // Blocked while this handler runs: delivered as soon as it returns.
  ::raise(sig);
}

// PC colour numbers to curses colour numbers.
constexpr int kCursesColor[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                 COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

struct Sequence {
  const char* bytes;
  uint16_t key;
  uint8_t mods;
};

// The xterm sequences, registered at start so that the keys work whatever TERM says.
constexpr Sequence kSequences[] = {
    {"\033OP", kbF(1), 0},
    {"\033OQ", kbF(2), 0},
    {"\033OR", kbF(3), 0},
    {"\033OS", kbF(4), 0},
    {"\033[11~", kbF(1), 0},
    {"\033[12~", kbF(2), 0},
    {"\033[13~", kbF(3), 0},
    {"\033[14~", kbF(4), 0},
    {"\033[15~", kbF(5), 0},
    {"\033[17~", kbF(6), 0},
    {"\033[18~", kbF(7), 0},
    {"\033[19~", kbF(8), 0},
    {"\033[20~", kbF(9), 0},
    {"\033[21~", kbF(10), 0},
    {"\033[23~", kbF(11), 0},
    {"\033[24~", kbF(12), 0},
    {"\033[A", kbUp, 0},
    {"\033[B", kbDown, 0},
    {"\033[C", kbRight, 0},
    {"\033[D", kbLeft, 0},
    {"\033OA", kbUp, 0},
    {"\033OB", kbDown, 0},
    {"\033OC", kbRight, 0},
    {"\033OD", kbLeft, 0},
    {"\033[H", kbHome, 0},
    {"\033[F", kbEnd, 0},
    {"\033OH", kbHome, 0},
    {"\033OF", kbEnd, 0},
    {"\033[1~", kbHome, 0},
    {"\033[4~", kbEnd, 0},
    {"\033[7~", kbHome, 0},
    {"\033[8~", kbEnd, 0},
    {"\033[2~", kbIns, 0},
    {"\033[3~", kbDel, 0},
    {"\033[5~", kbPgUp, 0},
    {"\033[6~", kbPgDn, 0},
    {"\033[Z", kbShiftTab, kmShift},
    {"\033[2;2~", kbShiftIns, kmShift},
    {"\033[2;5~", kbCtrlIns, kmCtrl},
    {"\033[3;2~", kbShiftDel, kmShift},
    {"\033[3;5~", kbCtrlDel, kmCtrl},
    {"\033[5;5~", kbCtrlPgUp, kmCtrl},
    {"\033[6;5~", kbCtrlPgDn, kmCtrl},
    {"\033[5;2~", kbPgUp, kmShift},
    {"\033[6;2~", kbPgDn, kmShift},
    {"\033[1;2A", kbUp, kmShift},
    {"\033[1;2B", kbDown, kmShift},
    {"\033[1;2C", kbRight, kmShift},
    {"\033[1;2D", kbLeft, kmShift},
    {"\033[1;2H", kbHome, kmShift},
    {"\033[1;2F", kbEnd, kmShift},
    {"\033[1;5C", kbCtrlRight, kmCtrl},
    {"\033[1;5D", kbCtrlLeft, kmCtrl},
    {"\033[1;5H", kbCtrlHome, kmCtrl},
    {"\033[1;5F", kbCtrlEnd, kmCtrl},
    {"\033[1;5A", kbUp, kmCtrl},
    {"\033[1;5B", kbDown, kmCtrl},
};

// Function keys with modifiers: F1..F4 as ESC [1;m P..S, F5..F12 as ESC [n;m ~.
constexpr int kFNumbers[12] = {0, 0, 0, 0, 15, 17, 18, 19, 20, 21, 23, 24};

}  // namespace

CursesTerminal::CursesTerminal() {
  Start(stdout, stdin, nullptr, true);
}

CursesTerminal::CursesTerminal(FILE* out, FILE* in, const char* term) {
  Start(out, in, term, false);
}

void CursesTerminal::Start(FILE* out, FILE* in, const char* term, bool controlling) {
  out_ = out;
  in_fd_ = fileno(in);
  controlling_ = controlling;
  if (controlling_ && signal_record.armed) throw std::logic_error("a second controlling terminal");
  // The tty attributes from before the screen, for the crash handler.
  if (controlling_) {
    signal_record.fd = fileno(out);
    signal_record.have_tty = ::tcgetattr(signal_record.fd, &signal_record.tty) == 0;
  }
  // Exported sizes would freeze the screen size; a C locale would blank every box character.
  unsetenv("LINES");
  unsetenv("COLUMNS");
  setlocale(LC_ALL, "");
  unicode_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  if (!unicode_) setlocale(LC_CTYPE, "C.UTF-8");
  screen_ = newterm(term, out, in);
  if (screen_ == nullptr) throw std::runtime_error("cannot start the terminal");
  set_term(screen_);
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  if (std::getenv("ESCDELAY") == nullptr) set_escdelay(25);
  if (has_colors()) {
    start_color();
    colors_ = true;
    bright_ = COLORS >= 16 && COLOR_PAIRS > 128;
    pairs_.assign(16 * 8, -1);
  }
  RegisterKeys();
  if (controlling_) ArmSignals();
  SendModes(true);
  shown_.Resize(Size());
}

void CursesTerminal::ArmSignals() {
  SignalRecord& r = signal_record;
  // Cancel a sequence cut off by the crash, our modes off, colours, cursor and keypad back,
  // the main screen back: the terminal's own strings where it has them.
  r.reset_length = 0;
  AppendReset("\030");
  AppendReset(kModesOff);
  AppendReset(tigetstr("sgr0"));
  AppendReset(tigetstr("cnorm"));
  AppendReset(tigetstr("rmkx"));
  AppendReset(tigetstr("rmcup"));
  r.end_signal = 0;
  r.armed = true;

  signal_stack_.assign(64 * 1024, 0);
  stack_t stack{};
  stack.ss_sp = signal_stack_.data();
  stack.ss_size = signal_stack_.size();
  ::sigaltstack(&stack, &saved_stack_);
  for (size_t i = 0; i < kSignalCount; ++i) {
    const bool end = i < kEndSignalCount;
    struct sigaction sa {};
    sa.sa_handler = end ? NoteEnd : RestoreAndDie;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = end ? SA_RESTART : SA_ONSTACK;
    ::sigaction(kSignals[i], nullptr, &r.previous[i]);
    // An end signal ignored by whoever started us (nohup) stays ignored.
    if (end && r.previous[i].sa_handler == SIG_IGN) continue;
    ::sigaction(kSignals[i], &sa, nullptr);
  }
}

void CursesTerminal::DisarmSignals() {
  SignalRecord& r = signal_record;
  for (size_t i = 0; i < kSignalCount; ++i)
    ::sigaction(kSignals[i], &r.previous[i], nullptr);
  ::sigaltstack(&saved_stack_, nullptr);
  r = SignalRecord{};
}

CursesTerminal::~CursesTerminal() {
  if (screen_ == nullptr) return;
  set_term(screen_);
  SendModes(false);
  endwin();
  if (controlling_) DisarmSignals();
  delscreen(screen_);
}

void CursesTerminal::SendModes(bool on) {
  std::fputs(on ? kModesOn : kModesOff, out_);
  std::fflush(out_);
}

void CursesTerminal::RegisterKeys() {
  // Keys that curses itself names.
  decoder_.Map(KEY_UP, kbUp);
  decoder_.Map(KEY_DOWN, kbDown);
  decoder_.Map(KEY_LEFT, kbLeft);
  decoder_.Map(KEY_RIGHT, kbRight);
  decoder_.Map(KEY_HOME, kbHome);
  decoder_.Map(KEY_END, kbEnd);
  decoder_.Map(KEY_PPAGE, kbPgUp);
  decoder_.Map(KEY_NPAGE, kbPgDn);
  decoder_.Map(KEY_IC, kbIns);
  decoder_.Map(KEY_DC, kbDel);
  decoder_.Map(KEY_BACKSPACE, kbBack);
  decoder_.Map(KEY_ENTER, kbEnter);
  decoder_.Map(KEY_BTAB, kbShiftTab, kmShift);
  decoder_.Map(KEY_SLEFT, kbLeft, kmShift);
  decoder_.Map(KEY_SRIGHT, kbRight, kmShift);
  decoder_.Map(KEY_SR, kbUp, kmShift);
  decoder_.Map(KEY_SF, kbDown, kmShift);
  decoder_.Map(KEY_SHOME, kbHome, kmShift);
  decoder_.Map(KEY_SEND, kbEnd, kmShift);
  decoder_.Map(KEY_SPREVIOUS, kbPgUp, kmShift);
  decoder_.Map(KEY_SNEXT, kbPgDn, kmShift);
  decoder_.Map(KEY_SIC, kbShiftIns, kmShift);
  decoder_.Map(KEY_SDC, kbShiftDel, kmShift);
  decoder_.Map(KEY_HOME, kbHome);
  decoder_.MapSpecial(KEY_RESIZE, SpecialKey::Resize);
  // xterm's F13..F60 are F1..F12 with Shift, Ctrl, Ctrl-Shift and Alt.
  for (int n = 1; n <= 12; ++n) {
    decoder_.Map(KEY_F(n), kbF(n));
    decoder_.Map(KEY_F(n + 12), kbShiftF(n), kmShift);
    decoder_.Map(KEY_F(n + 24), kbCtrlF(n), kmCtrl);
    decoder_.Map(KEY_F(n + 48), kbAltF(n), kmAlt);
  }
  // Our own table: a sequence terminfo already knows keeps its code, the others get ours.
  int next_code = 0x2000;
  auto add = [&](const std::string& bytes, uint16_t key, uint8_t mods, bool special,
                 SpecialKey which) {
    int code = key_defined(bytes.c_str());
    if (code < 0) return;  // a prefix of a longer known sequence
    if (code == 0) {
      code = next_code++;
      if (define_key(bytes.c_str(), code) != OK) return;
    }
    if (special) {
      decoder_.MapSpecial(code, which);
    } else if (!decoder_.Knows(code) || code >= 0x2000) {
      decoder_.Map(code, key, mods);
    }
  };
  for (const Sequence& s : kSequences)
    add(s.bytes, s.key, s.mods, false, SpecialKey::Resize);
  for (int n = 1; n <= 12; ++n) {
    struct Mod {
      char digit;
      uint16_t key;
      uint8_t mods;
    };
    const Mod mods[] = {
        {'2', kbShiftF(n), kmShift}, {'5', kbCtrlF(n), kmCtrl}, {'3', kbAltF(n), kmAlt}};
    for (const Mod& m : mods) {
      std::string seq = n <= 4 ? std::string("\033[1;") + m.digit + static_cast<char>('P' + n - 1)
                               : "\033[" + std::to_string(kFNumbers[n - 1]) + ";" + m.digit + "~";
      add(seq, m.key, m.mods, false, SpecialKey::Resize);
    }
  }
  // Mouse reports: the rest after these prefixes is ours to parse.
  for (const char* prefix : {"\033[<", "\033[M"}) {
    int code = key_defined(prefix);
    if (code > 0) define_key(prefix, 0);  // curses would want its own mouse set-up
    code = next_code++;
    if (define_key(prefix, code) == OK) {
      decoder_.MapSpecial(code, prefix[2] == '<' ? SpecialKey::SgrMouse : SpecialKey::X10Mouse);
    }
  }
}

void CursesTerminal::CheckEnd() const {
  if (controlling_ && signal_record.end_signal != 0) throw EndRequest{signal_record.end_signal};
}

bool CursesTerminal::Read(RawKey& key, int timeout_ms) {
  for (;;) {
    CheckEnd();
    wtimeout(stdscr, timeout_ms < 0 ? kWaitSliceMs : timeout_ms);
    wint_t wc = 0;
    int r = wget_wch(stdscr, &wc);
    if (r != ERR) {
      key.code = r == KEY_CODE_YES;
      key.value = static_cast<uint32_t>(wc);
      return true;
    }
    CheckEnd();
    if (timeout_ms != 0) {
      // Nothing came: a terminal that has hung up reads as nothing for ever.
      pollfd p{in_fd_, POLLIN, 0};
      if (::poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        throw EndRequest{SIGHUP};
      }
    }
    if (timeout_ms >= 0) return false;
  }
}

bool CursesTerminal::NextEvent(Event& event, bool wait) {
  set_term(screen_);
  CheckEnd();
  if (!wait && !decoder_.Pending()) {
    // A look without waiting (the selection run's stop check, once a line) asks the terminal
    // at most once a millisecond: the system call would cost more than the line.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    const int64_t us = static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
    if (us - last_look_us_ < kLookIntervalUs && us >= last_look_us_) return false;
    last_look_us_ = us;
  }
  if (!decoder_.Next(*this, event, wait)) return false;
  if (event.what == evResize) {
    event.where = Size();
    full_ = true;
  }
  return true;
}

Point CursesTerminal::Size() const {
  return {getmaxx(stdscr), getmaxy(stdscr)};
}

int CursesTerminal::PairOf(int fg, int bg) {
  int index = fg * 8 + bg;
  if (pairs_[static_cast<size_t>(index)] >= 0) return pairs_[static_cast<size_t>(index)];
  if (next_pair_ >= COLOR_PAIRS) return 0;
  int cfg = kCursesColor[fg & 7] + ((fg & 8) ? 8 : 0);
  init_pair(static_cast<short>(next_pair_), static_cast<short>(cfg),
            static_cast<short>(kCursesColor[bg & 7]));
  pairs_[static_cast<size_t>(index)] = next_pair_;
  return next_pair_++;
}

unsigned CursesTerminal::AttrsOf(Attr attr, int& pair) {
  int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  pair = 0;
  if (colors_) {
    if (bright_) {
      pair = PairOf(fg, bg);
      return A_NORMAL;
    }
    // Eight colours: a bright foreground is the low colour in bold.
    pair = PairOf(fg & 7, bg);
    return (fg & 8) && fg != DarkGray ? A_BOLD : A_NORMAL;
  }
  // Monochrome: light backgrounds in reverse, bright text bold, hot letters underlined,
  // disabled text dim.
  unsigned a = A_NORMAL;
  if (bg == LightGray || bg == Green || bg == Cyan) a |= A_REVERSE;
  if (fg == DarkGray) {
    a |= A_DIM;
  } else if (fg == Red || fg == Yellow) {
    a |= A_UNDERLINE;
  } else if (fg & 8) {
    a |= A_BOLD;
  }
  return a;
}

void CursesTerminal::Flush(const ScreenBuffer& frame, Point cursor, CursorShape shape) {
  set_term(screen_);
  if (shown_.Size() != frame.Size()) {
    shown_.Resize(frame.Size());
    full_ = true;
  }
  last_changed_ = 0;
  for (int y = 0; y < frame.Size().y; ++y) {
    const Cell* row = frame.Row(y);
    Cell* old = shown_.Row(y);
    for (int x = 0; x < frame.Size().x; ++x) {
      if (!full_ && row[x] == old[x]) continue;
      old[x] = row[x];
      ++last_changed_;
      int pair = 0;
      unsigned attrs = AttrsOf(row[x].attr, pair);
      const char32_t u = row[x].wide != 0
                             ? row[x].wide
                             : Cp866ToUnicode(static_cast<unsigned char>(row[x].ch), true);
      wchar_t ws[2] = {static_cast<wchar_t>(u), 0};
      cchar_t cc;
      setcchar(&cc, ws, attrs, static_cast<short>(pair), nullptr);
      mvwadd_wch(stdscr, y, x, &cc);
    }
  }
  full_ = false;
  int want = shape == CursorShape::Hidden ? 0 : shape == CursorShape::Underline ? 1 : 2;
  if (want != cursor_shape_) {
    // Shown by cnorm: on tmux and screen cvvis alone does not undo civis. The block cursor adds
    // cvvis where the terminal has it.
    if (want == 0) {
      curs_set(0);
    } else {
      curs_set(1);
      if (want == 2) curs_set(2);
    }
    cursor_shape_ = want;
  }
  if (want != 0) wmove(stdscr, cursor.y, cursor.x);
  wrefresh(stdscr);
}

bool CursesTerminal::RequestLines(int lines) {
  std::fprintf(out_, "\033[8;%d;%dt", lines, Size().x);
  std::fflush(out_);
  return true;
}

}  // namespace zontal::tui
