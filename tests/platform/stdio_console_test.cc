#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/system_services.h"

namespace vamo {
namespace {

// What one banner-and-closing sequence writes for a given kind of output.
std::string Output(bool terminal, bool colour) {
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* out = ::open_memstream(&buffer, &size);
  {
    StdioConsole console(out, terminal, colour);
    console.ClearScreen();
    console.SetAttribute(7);
    WriteLine(console, "VAMO");
    console.ShowCursor();
    console.SetAttribute(14);
    WriteLine(console, "Thanx");
    console.SetAttribute(7);
  }
  std::fclose(out);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

TEST(StdioConsole, DumbOrUnsetTermTakesNoEscapes) {
  EXPECT_FALSE(TermTakesEscapes(nullptr));
  EXPECT_FALSE(TermTakesEscapes(""));
  EXPECT_FALSE(TermTakesEscapes("dumb"));
  EXPECT_TRUE(TermTakesEscapes("xterm"));
  EXPECT_TRUE(TermTakesEscapes("tmux-256color"));
}

TEST(StdioConsole, PipesAndFilesGetOnlyTheText) {
  EXPECT_EQ(Output(false, false), "VAMO\nThanx\n");
  EXPECT_EQ(Output(false, true), "VAMO\nThanx\n") << "colour needs a terminal";
}

TEST(StdioConsole, TerminalWithoutColourIsClearedButNotColoured) {
  EXPECT_EQ(Output(true, false), "\x1b[H\x1b[2JVAMO\n\x1b[?25hThanx\n");
}

TEST(StdioConsole, TerminalColoursAndLeavesTheTerminalAsFound) {
  EXPECT_EQ(Output(true, true),
            "\x1b[H\x1b[2J\x1b[0mVAMO\n\x1b[?25h\x1b[0;93;40mThanx\n\x1b[0m");
}

// A person at the terminal sees every line as it ends; into a pipe or a
// file the text may wait in the buffer, but nothing is lost at the end.
TEST(StdioConsole, TerminalLinesShowAtOnceAndPipedTextByTheEnd) {
  for (const bool terminal : {true, false}) {
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* out = ::open_memstream(&buffer, &size);
    {
      StdioConsole console(out, terminal, false);
      WriteLine(console, "Can't find entry in Phonetable of VAMO.CFG!");
      if (terminal) {
        EXPECT_EQ(std::string(buffer, size),
                  "Can't find entry in Phonetable of VAMO.CFG!\n");
      }
      console.Write("Please check for 2:240/5.0");
    }
    EXPECT_EQ(std::string(buffer, size),
              "Can't find entry in Phonetable of VAMO.CFG!\nPlease check for 2:240/5.0")
        << "terminal " << terminal;
    std::fclose(out);
    std::free(buffer);
  }
}

}  // namespace
}  // namespace vamo
