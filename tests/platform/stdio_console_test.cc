#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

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

// Output and errors on one file, as "2>&1" into cron's mail or a log gives
// them: every line where it happened, whether the output is buffered or not.
TEST(StdioConsole, ErrorsGoToTheirOwnStreamInTheOrderWritten) {
  for (const bool terminal : {true, false}) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::FILE* out = ::fdopen(::dup(::fileno(file)), "w");
    std::FILE* err = ::fdopen(::dup(::fileno(file)), "w");
    ::setvbuf(err, nullptr, _IOFBF, 4096);  // even a buffered error stream
    {
      StdioConsole console(out, terminal, false, err);
      WriteLine(console, "VAMO 3.0");
      WriteErrorLine(console, "Can't find entry in Phonetable of VAMO.CFG!");
      WriteLine(console, "Thanx using VAMO for OS/2....");
      console.WriteError("Error: 0 Zone is ZERO!");
      console.WriteError("\n");
    }
    std::fclose(out);
    std::fclose(err);
    std::rewind(file);
    char text[256] = {};
    const std::size_t size = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    EXPECT_EQ(std::string(text, size),
              "VAMO 3.0\nCan't find entry in Phonetable of VAMO.CFG!\n"
              "Thanx using VAMO for OS/2....\nError: 0 Zone is ZERO!\n")
        << "terminal " << terminal;
  }
}

TEST(StdioConsole, ErrorsCarryNoColour) {
  std::FILE* out = std::tmpfile();
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* err = ::open_memstream(&buffer, &size);
  {
    StdioConsole console(out, true, true, err);
    console.SetAttribute(14);
    WriteErrorLine(console, "Can't find TRANSFER.HIS");
  }
  std::fclose(err);
  EXPECT_EQ(std::string(buffer, size), "Can't find TRANSFER.HIS\n");
  std::free(buffer);
  std::fclose(out);
}

}  // namespace
}  // namespace vamo
