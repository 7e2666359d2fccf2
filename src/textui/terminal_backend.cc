#include "textui/terminal_backend.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <langinfo.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "textui/cp437.h"
#include "textui/terminal_keys.h"

// Last: term.h defines many short lower-case macros.
#include <term.h>

namespace vamo {
namespace {

std::string TermName() {
  const char* term = std::getenv("TERM");
  return term == nullptr ? "" : term;
}

bool HasCapability(const char* name) {
  const char* value = tigetstr(name);
  return value != nullptr && value != reinterpret_cast<const char*>(-1);
}

// Terminal keys ncurses names, including the spellings some terminals use
// for Home, End and the page keys.
std::optional<TerminalKey> NamedKey(wint_t key) {
  switch (key) {
    case KEY_UP: return TerminalKey::kUp;
    case KEY_DOWN: return TerminalKey::kDown;
    case KEY_LEFT: return TerminalKey::kLeft;
    case KEY_RIGHT: return TerminalKey::kRight;
    case KEY_PPAGE:
    case KEY_A3: return TerminalKey::kPageUp;
    case KEY_NPAGE:
    case KEY_C3: return TerminalKey::kPageDown;
    case KEY_HOME:
    case KEY_FIND:
    case KEY_A1: return TerminalKey::kHome;
    case KEY_END:
    case KEY_SELECT:
    case KEY_C1: return TerminalKey::kEnd;
    case KEY_IC: return TerminalKey::kInsert;
    case KEY_DC: return TerminalKey::kDelete;
    case KEY_ENTER: return TerminalKey::kEnter;
    case KEY_BACKSPACE: return TerminalKey::kBackspace;
    default: return std::nullopt;
  }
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

// Signals that end the process: the terminal is given back first, then the
// signal takes its normal course (exit status and core dump as without us).
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT,
                                  SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

extern "C" void RestoreTerminalAndRaise(int signal) {
  if (!isendwin()) endwin();
  ::signal(signal, SIG_DFL);
  ::raise(signal);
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
    InstallSignalHandlers();
    cbreak();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    set_escdelay(25);
    curs_set(0);
    for (const char* home : {"\033[1~", "\033[7~", "\033[H", "\033OH"}) define_key(home, KEY_HOME);
    for (const char* end : {"\033[4~", "\033[8~", "\033[F", "\033OF"}) define_key(end, KEY_END);
    const char* noColour = std::getenv("NO_COLOR");
    if (has_colors() && (noColour == nullptr || *noColour == '\0')) {
      start_color();
      mode_ = COLORS >= 16 ? ColourMode::kSixteen : ColourMode::kEight;
    }
    const char* codeset = nl_langinfo(CODESET);
    unicode_ = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
    pairs_.fill(-1);
    clear();
    return true;
  }

  ~CursesScreen() override {
    if (screen_ == nullptr) return;
    if (!isendwin()) {
      curs_set(1);
      endwin();
    }
    RestoreSignalHandlers();
    delscreen(screen_);
    std::fflush(stdout);
  }

  KeyPress ReadKey(const CellScreen& screen) override {
    Draw(screen);
    for (;;) {
      wint_t key = 0;
      const int kind = get_wch(&key);
      if (kind == ERR) {
        if (errno == EINTR) continue;
        return kEscKey;  // the terminal is gone: leave every screen
      }
      if (kind == KEY_CODE_YES && key == KEY_RESIZE) {
        erase();
        Draw(screen);
        continue;
      }
      if (tooSmall_) continue;
      if (kind == KEY_CODE_YES) {
        if (const std::optional<TerminalKey> named = NamedKey(key)) return KeyPressOf(*named);
        continue;
      }
      if (key == 0x1B) return AfterEscape();
      if (const std::optional<KeyPress> press = CharacterKeyPress(key)) return *press;
    }
  }

 private:
  // Esc followed at once by a letter is Alt with that letter.
  KeyPress AfterEscape() {
    nodelay(stdscr, TRUE);
    wint_t next = 0;
    const int kind = get_wch(&next);
    nodelay(stdscr, FALSE);
    if (kind == OK) {
      if (const std::optional<KeyPress> alt = AltKeyPress(next)) return *alt;
      unget_wch(static_cast<wchar_t>(next));
    } else if (kind == KEY_CODE_YES) {
      ungetch(static_cast<int>(next));
    }
    return kEscKey;
  }

  void Draw(const CellScreen& screen) {
    tooSmall_ = COLS < kScreenColumns || LINES < kScreenRows;
    if (tooSmall_) {
      erase();
      attrset(A_NORMAL);
      mvaddnstr(0, 0, "Terminal too small: VAMO needs 80 columns and 25 rows.", COLS);
      curs_set(0);
      refresh();
      return;
    }
    for (int row = 0; row < kScreenRows; ++row)
      for (int column = 0; column < kScreenColumns; ++column) DrawCell(column, row, screen.at(column, row));
    move(screen.cursorRow, screen.cursorColumn);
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
      key = foreground + 8 * background;
    }
    if (pairs_[key] < 0) {
      if (nextPair_ >= COLOR_PAIRS) return;  // none left: default colours
      init_pair(static_cast<short>(nextPair_), CursesColour(foreground), CursesColour(background));
      pairs_[key] = static_cast<short>(nextPair_++);
    }
    pair = pairs_[key];
  }

  void InstallSignalHandlers() {
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
      struct sigaction action {};
      action.sa_handler = RestoreTerminalAndRaise;
      sigemptyset(&action.sa_mask);
      action.sa_flags = SA_RESETHAND;
      sigaction(kEndingSignals[i], &action, &previous_[i]);
    }
  }

  void RestoreSignalHandlers() {
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
      sigaction(kEndingSignals[i], &previous_[i], nullptr);
  }

  SCREEN* screen_ = nullptr;
  ColourMode mode_ = ColourMode::kNone;
  bool unicode_ = false;
  bool tooSmall_ = false;
  std::array<short, 256> pairs_{};
  int nextPair_ = 1;
  struct sigaction previous_[std::size(kEndingSignals)] {};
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
