#include "textui/terminal_backend.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>

#include "textui/cp437.h"
#include "textui/key_sequence_reader.h"
#include "textui/mouse_report.h"
#include "textui/terminal_signals.h"

// Last: term.h defines many short lower-case macros; two of them are
// names of our own.
#include <term.h>
#undef columns
#undef lines

namespace vamo {
namespace {

std::string TermName() {
  const char* term = std::getenv("TERM");
  return term == nullptr ? "" : term;
}

const char* Capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1) || *value == '\0')
    return nullptr;
  return value;
}

bool HasCapability(const char* name) { return Capability(name) != nullptr; }

constexpr std::uint8_t kRedrawCharacter = 0x0C;  // Ctrl-L

// How long an Esc waits for the rest of a key, and how long the rest of a
// sequence already begun may take (a slow line may split it).
constexpr int kDefaultEscapeDelayMs = 50;
constexpr int kSequenceDelayMs = 500;

int EscapeDelayMs() {
  // The variable ncurses programs share for the same wait.
  const char* text = std::getenv("ESCDELAY");
  if (text == nullptr || *text == '\0') return kDefaultEscapeDelayMs;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (*end != '\0' || value < 1 || value > 10000) return kDefaultEscapeDelayMs;
  return static_cast<int>(value);
}

// The keys of the terminal's own description. Function keys that no screen
// uses are known too, so that their sequences are dropped and not taken
// for a keypad key of the common forms (vt100's F5 is ESC O t).
std::map<std::string, std::optional<KeyPress>> TerminalDescriptionKeys() {
  std::map<std::string, std::optional<KeyPress>> keys;
  const auto add = [&keys](const char* capability, std::optional<KeyPress> key) {
    const char* sequence = Capability(capability);
    if (sequence != nullptr && sequence[0] == '\033' && std::strlen(sequence) >= 3)
      keys[sequence] = key;
  };
  for (const char* function : {"kf2", "kf3", "kf4", "kf5", "kf6", "kf7", "kf8", "kf9", "kf10",
                               "kf11", "kf12"})
    add(function, std::nullopt);
  const std::pair<const char*, KeyPress> named[] = {
      {"kcuu1", kUpKey},     {"kcud1", kDownKey},     {"kcub1", kLeftKey},  {"kcuf1", kRightKey},
      {"khome", kHomeKey},   {"kend", kEndKey},       {"kpp", kPageUpKey},  {"knp", kPageDownKey},
      {"kich1", kInsertKey}, {"kdch1", kDeleteKey},   {"ka1", kHomeKey},    {"ka3", kPageUpKey},
      {"kc1", kEndKey},      {"kc3", kPageDownKey},   {"kf1", kF1Key},      {"kent", kEnterKey},
  };
  for (const auto& [capability, key] : named) add(capability, key);
  return keys;
}

// Cells of a terminal without UTF-8: the frame characters as the
// terminal's line drawing, ASCII as it is.
chtype PlainGlyph(std::uint8_t byte) {
  switch (byte) {
    case 0xDA: case 0xC9: case 0xD5: case 0xD6: return ACS_ULCORNER;
    case 0xBF: case 0xBB: case 0xB8: case 0xB7: return ACS_URCORNER;
    case 0xC0: case 0xC8: case 0xD4: case 0xD3: return ACS_LLCORNER;
    case 0xD9: case 0xBC: case 0xBE: case 0xBD: return ACS_LRCORNER;
    case 0xC4: case 0xCD: return ACS_HLINE;
    case 0xB3: case 0xBA: return ACS_VLINE;
    case 0x18: return ACS_UARROW;
    case 0x19: return ACS_DARROW;
    case 0xB0: case 0xB1: case 0xB2: return ACS_CKBOARD;
    case 0xDB: case 0xDC: case 0xDD: case 0xDE: case 0xDF: return ACS_BLOCK;
    default: break;
  }
  if (byte >= 0x20 && byte < 0x7F) return byte;
  return byte == 0 ? ' ' : '?';
}

// The terminal back from the signal handler of an ending signal: true when
// the screens still had it.
bool GiveTerminalBack() {
  if (isendwin()) return false;
  endwin();
  return true;
}

enum class ColourMode { kNone, kEight, kSixteen };

class CursesScreen : public KeyInput {
 public:
  bool Start(std::string& reason) {
    std::fflush(stdout);
    screen_ = newterm(nullptr, stdout, stdin);
    if (screen_ == nullptr) {
      reason = "the terminal TERM=" + TermName() + " cannot be driven";
      return false;
    }
    signals_.Install(GiveTerminalBack);
    cbreak();
    noecho();
    nonl();
    // The keys are read and decoded here, not by ncurses; the keypad stays
    // in the mode the user had, and both of its forms are understood.
    typeahead(-1);
    curs_set(0);
    TakeFlowControlKeys();
    def_prog_mode();  // what a return from Ctrl-Z puts back
    const char* noColour = std::getenv("NO_COLOR");
    if (has_colors() && (noColour == nullptr || *noColour == '\0')) {
      start_color();
      mode_ = COLORS >= 16 ? ColourMode::kSixteen : ColourMode::kEight;
    }
    const char* codeset = nl_langinfo(CODESET);
    unicode_ = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
    reader_ = KeySequenceReader(TerminalDescriptionKeys(), unicode_);
    escapeDelayMs_ = EscapeDelayMs();
    alternateScreen_ = HasCapability("smcup");
    const char* clearing = alternateScreen_ ? nullptr : Capability("clear");
    clearing_ = clearing == nullptr ? "" : clearing;
    // A terminal whose description knows the mouse's key can report it,
    // and keeps Shift with the mouse for selecting text. Others (vt100) are
    // never asked, nor is the linux console, whose gpm would give up its
    // selection: there the mouse selects text as it always did.
    mouseKnown_ = HasCapability("kmous") && !TermName().starts_with("linux");
    SetBytesAfterEnd(clearing_);
    pairs_.fill(-1);
    terminal_ = TerminalSizeNow();
    tooSmall_ = TooSmall(terminal_);
    size_ = FittedSize(terminal_);
    clear();
    return true;
  }

  ~CursesScreen() override {
    if (screen_ == nullptr) return;
    if (!isendwin()) {
      // Without an alternate screen the picture would stay behind the
      // program's next lines (and the closing line would be written over
      // the key line): the terminal is cleared.
      if (!alternateScreen_) {
        erase();
        refresh();
      }
      if (mouseOn_) WriteMouseMode(false);
      curs_set(1);
      endwin();  // leaves the cursor on the last row, so what follows has a line of its own
    }
    signals_.Restore();
    delscreen(screen_);
    std::fflush(stdout);
  }

  ScreenSize Size() const override { return size_; }

  MouseEvent Mouse() const override { return reader_.mouse(); }

  bool ReportMouse(bool on) override {
    if (!mouseKnown_) return false;
    mouseOn_ = on;
    WriteMouseMode(on);
    // An ending signal ends the reports too, or the shell after us would
    // get them as typed text.
    SetBytesAfterEnd((on ? std::string(kMouseReportsOff) : std::string()) + clearing_);
    return true;
  }

  void Show(const CellScreen& screen) override { Draw(screen); }

  KeyPress ReadKey(const CellScreen& screen) override {
    Draw(screen);
    return *NextKey(screen, std::nullopt);
  }

  std::optional<KeyPress> ReadKeyWithin(const CellScreen& screen,
                                        std::chrono::milliseconds most) override {
    Draw(screen);
    return NextKey(screen, std::chrono::steady_clock::now() + most);
  }

 private:
  // The next key, or nullopt once until has come without one.
  std::optional<KeyPress> NextKey(const CellScreen& screen,
                                  std::optional<std::chrono::steady_clock::time_point> until) {
    for (;;) {
      if (leaving_) return kEscKey;
      if (const std::optional<KeyPress> key = reader_.Next()) {
        if (key->character == kRedrawCharacter) {
          // Ctrl-L, in every screen: the whole picture again, whatever
          // another program wrote over it.
          clearok(curscr, TRUE);
          Draw(screen);
          continue;
        }
        if (Accept(*key)) return *key;
        continue;
      }
      const InputWait wait = reader_.Waiting();
      int waitMs = wait == InputWait::kNothing ? -1
                   : wait == InputWait::kEscape ? escapeDelayMs_
                                                : kSequenceDelayMs;
      // Whether the end of the wait is the reader's (the rest of a key did
      // not come) or the caller's.
      bool readersWait = true;
      if (until) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            *until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        if (waitMs < 0 || left.count() < waitMs) {
          waitMs = static_cast<int>(left.count());
          readersWait = false;
        }
      }
      pollfd input{STDIN_FILENO, POLLIN, 0};
      timespec timeout{waitMs / 1000, (waitMs % 1000) * 1000000L};
      const int ready = ppoll(&input, 1, waitMs < 0 ? nullptr : &timeout, &signals_.WaitMask());
      if (ready < 0) {
        if (errno != EINTR) leaving_ = true;
        else if (AnswerSignals(screen)) return kResizeKey;
        continue;
      }
      if (ready == 0) {
        if (!readersWait) return std::nullopt;
        if (const std::optional<KeyPress> key = reader_.TimedOut(); key && Accept(*key))
          return *key;
        continue;
      }
      char bytes[256];
      const ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
      if (count > 0) {
        reader_.Feed(std::string_view(bytes, static_cast<std::size_t>(count)));
      } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
        // The terminal is gone (end of input, or EIO after a hangup that
        // sent no signal): every screen is left as with Esc, and nothing
        // waits for input again.
        leaving_ = true;
      }
    }
  }

  // A key read while the terminal is too small only counts to leave.
  bool Accept(const KeyPress& key) {
    if (!tooSmall_) return true;
    if (key == kEscKey || key.character == 'q' || key.character == 'Q') leaving_ = true;
    return false;
  }

  static bool TooSmall(ScreenSize size) {
    return size.columns < kSmallestColumns || size.rows < kSmallestRows;
  }

  static ScreenSize TerminalSizeNow() {
    winsize window{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &window) == 0 && window.ws_col > 0 && window.ws_row > 0)
      return {window.ws_col, window.ws_row};
    return {COLS, LINES};
  }

  // The terminal's mouse reports on or off, written at once: the screen's
  // own output has been shown by then.
  void WriteMouseMode(bool on) const {
    if (!mouseKnown_) return;
    std::fflush(stdout);
    const std::string_view bytes = on ? kMouseReportsOn : kMouseReportsOff;
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t written = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
      if (written <= 0) return;
      done += static_cast<std::size_t>(written);
    }
  }

  // Ctrl-S and Ctrl-Q are keys here, not the terminal's flow control that
  // would freeze the picture.
  static void TakeFlowControlKeys() {
    termios modes{};
    if (tcgetattr(STDIN_FILENO, &modes) != 0) return;
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  }

  // After Ctrl-Z, fg or a new size. True when the screens must be laid out
  // for a new size; otherwise the picture is drawn again where needed.
  bool AnswerSignals(const CellScreen& screen) {
    const LoopSignals signals = signals_.Take();
    if (signals.stop) {
      // Mouse reports would reach the shell as typed text.
      signals_.Stop([this](bool owner) {
        if (mouseOn_) WriteMouseMode(false);
        if (!owner) return;
        endwin();
        std::fflush(stdout);
      });
    }
    // Stopped by Ctrl-Z or by another's SIGSTOP: the shell may have had the
    // terminal since. Everything is set up again as before: modes, the
    // alternate screen, the cursor, the whole picture.
    if ((signals.stop || signals.continued) && !isendwin()) endwin();
    if ((signals.stop || signals.continued) && mouseOn_) WriteMouseMode(true);
    bool repaint = signals.stop || signals.continued || signals.resized;
    const ScreenSize now = TerminalSizeNow();
    if (now.columns != terminal_.columns || now.rows != terminal_.rows) {
      terminal_ = now;
      resize_term(now.rows, now.columns);
      tooSmall_ = TooSmall(now);
      const ScreenSize fitted = FittedSize(now);
      if (!tooSmall_ && (fitted.columns != size_.columns || fitted.rows != size_.rows)) {
        size_ = fitted;
        clearok(curscr, TRUE);
        return true;
      }
    }
    if (repaint) {
      clearok(curscr, TRUE);
      Draw(screen);
    }
    return false;
  }

  void Draw(const CellScreen& screen) {
    if (tooSmall_) {
      erase();
      attrset(A_NORMAL);
      mvaddnstr(0, 0, "Terminal too small: VAMO needs 80 columns and 24 rows.", COLS);
      mvaddnstr(1, 0, "Esc or q leaves the viewer.", COLS);
      curs_set(0);
      refresh();
      return;
    }
    const int rows = std::min(LINES, screen.rows());
    const int columns = std::min(COLS, screen.columns());
    if (rows < LINES || columns < COLS) erase();
    for (int row = 0; row < rows; ++row)
      for (int column = 0; column < columns; ++column) DrawCell(column, row, screen.at(column, row));
    move(std::min(screen.cursorRow, rows - 1), std::min(screen.cursorColumn, columns - 1));
    curs_set(screen.cursorVisible ? 1 : 0);
    refresh();
  }

  void DrawCell(int column, int row, const Cell& cell) {
    attr_t attributes = A_NORMAL;
    short pair = 0;
    Style(cell.attribute, attributes, pair);
    if (unicode_) {
      const wchar_t glyph[2] = {static_cast<wchar_t>(kCp437ToUnicode[cell.character]), 0};
      cchar_t shown;
      setcchar(&shown, glyph, attributes, pair, nullptr);
      mvadd_wch(row, column, &shown);  // ERR at the bottom-right cell, drawn all the same
    } else {
      mvaddch(row, column, PlainGlyph(cell.character) | attributes | COLOR_PAIR(pair));
    }
  }

  // PC colours in ncurses' numbering; the bright ones 8 higher.
  static short CursesColour(int colour) {
    static constexpr short kBase[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                       COLOR_RED, COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
    return static_cast<short>(kBase[colour & 7] + (colour >= 8 ? 8 : 0));
  }

  void Style(std::uint8_t attribute, attr_t& attributes, short& pair) {
    int foreground = attribute & 0x0F;
    int background = (attribute >> 4) & 0x07;
    if (mode_ == ColourMode::kNone) {
      // Without colours: bright text bold, and what stands out from the
      // grey and black backgrounds (the highlight bar, the key line) reversed.
      if (foreground >= 8) attributes |= A_BOLD;
      if (background != kBlack && background != kLightGrey) attributes |= A_REVERSE;
      return;
    }
    int key = foreground + 16 * background;
    if (mode_ == ColourMode::kEight) {
      if (foreground >= 8) attributes |= A_BOLD;
      foreground &= 7;
      // Bright text on its own dark colour (white on light grey: the list's
      // column header) would vanish where bold is not brighter: it takes
      // the colour that stands out from the background instead.
      if (foreground == background)
        foreground = background == kBlack || background == kBlue || background == kRed ||
                             background == kMagenta
                         ? kLightGrey
                         : kBlack;
      key = foreground + 8 * background;
    }
    if (pairs_[key] < 0) {
      if (nextPair_ >= COLOR_PAIRS) return;  // none left: default colours
      init_pair(static_cast<short>(nextPair_), CursesColour(foreground), CursesColour(background));
      pairs_[key] = static_cast<short>(nextPair_++);
    }
    pair = pairs_[key];
  }

  SCREEN* screen_ = nullptr;
  ColourMode mode_ = ColourMode::kNone;
  bool unicode_ = false;
  bool alternateScreen_ = true;
  KeySequenceReader reader_;
  int escapeDelayMs_ = kDefaultEscapeDelayMs;
  ScreenSize terminal_{kScreenColumns, kScreenRows};  // as the terminal is
  ScreenSize size_{kScreenColumns, kScreenRows};      // as the screens lay out
  bool tooSmall_ = false;
  bool leaving_ = false;
  std::array<short, 256> pairs_{};
  int nextPair_ = 1;
  TerminalSignals signals_;
  std::string clearing_;  // what clears a terminal without an alternate screen
  bool mouseKnown_ = false;
  bool mouseOn_ = false;
};

}  // namespace

bool TerminalCanBeDriven() {
  if (::isatty(STDOUT_FILENO) != 1) return false;
  const std::string term = TermName();
  if (term.empty() || term == "dumb") return false;
  int error = 0;
  if (setupterm(term.c_str(), STDOUT_FILENO, &error) != OK) return false;
  const bool canMove = HasCapability("cup");
  del_curterm(cur_term);
  return canMove;
}

std::unique_ptr<KeyInput> CursesTerminal::Open(std::string& reason) {
  if (::isatty(STDIN_FILENO) != 1 || ::isatty(STDOUT_FILENO) != 1) {
    reason = "standard input or output is not a terminal";
    return nullptr;
  }
  std::setlocale(LC_CTYPE, "");
  if (!TerminalCanBeDriven()) {
    reason = "the terminal TERM=" + TermName() + " cannot be driven";
    return nullptr;
  }
  auto screen = std::make_unique<CursesScreen>();
  if (!screen->Start(reason)) return nullptr;
  return screen;
}

}  // namespace vamo
