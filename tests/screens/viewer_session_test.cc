/*
 * Checks how a viewer session takes the terminal, gives it back and reports its end. FakeTerminal
 * hands out scripted keys and logs both moments in one string, while the session's messages
 * collect in the fixture's console. A test sets the script or the usable flag before Run, since
 * Open reads them.
 */
#include "screens/viewer_session.h"

#include <gtest/gtest.h>

#include "viewer_fixture.h"

namespace vamo {
namespace {

using testing::NumberedCalls;
using testing::ScriptedKeys;
using testing::ViewerFixture;

// A terminal that can or cannot be driven; keeps the order of events.
class FakeTerminal : public Terminal {
 public:
  // Logs the return of the terminal from its destructor, so the mark appears when the session
  // drops the keys. It writes through a reference, so the FakeTerminal must outlive it.
  class Keys : public ScriptedKeys {
   public:
    explicit Keys(std::string& events) : events_(events) {}
    ~Keys() override { events_ += "<back>"; }

   private:
    std::string& events_;
  };

  std::unique_ptr<KeyInput> Open(std::string& reason) override {
    if (!usable) {
      reason = "the terminal TERM=dumb cannot be driven";
      return nullptr;
    }
    events += "<taken>";
    auto keys = std::make_unique<Keys>(events);
    keys->keys = script;
    return keys;
  }

  bool usable = true;
  std::vector<KeyPress> script;
  std::string events;
};

class ViewerSessionTest : public ViewerFixture {
 protected:
  MaybeRunEnd Run(Terminal* terminal) {
    // The screens are left empty, so these scripts use only keys of the list itself.
    ViewerSetup setup{files_, directory_, names_, nodelist_, tariff_, {}};
    return RunViewerSession(terminal, console_, setup);
  }
};

TEST_F(ViewerSessionTest, WithoutATerminalOneLineSaysSoAndTheRunGoesOn) {
  PutCalls(kOutbound, NumberedCalls(3));
  FakeTerminal dumb;
  dumb.usable = false;
  EXPECT_FALSE(Run(&dumb));
  EXPECT_EQ(console_.text, "History viewer not started: the terminal TERM=dumb cannot be driven\n");
  console_.text.clear();
  EXPECT_FALSE(Run(nullptr));
  EXPECT_EQ(console_.text, "History viewer not started: no terminal\n");
}

TEST_F(ViewerSessionTest, FatalMessageComesAfterTheTerminalIsGivenBack) {
  FakeTerminal terminal;
  // No call file was put, so the viewer cannot find the outbound history and the session returns a
  // run end.
  const MaybeRunEnd end = Run(&terminal);
  ASSERT_TRUE(end);
  EXPECT_EQ(end->exitCode, 3);
  EXPECT_EQ(terminal.events, "<taken><back>");
  EXPECT_EQ(console_.text, "Can't find SAVEOUT.HIS\n");
}

TEST_F(ViewerSessionTest, EscEndsTheViewerAndTheTerminalIsGivenBack) {
  PutCalls(kOutbound, NumberedCalls(3));
  FakeTerminal terminal;
  terminal.script = {kDownKey, kEscKey};
  EXPECT_FALSE(Run(&terminal));
  EXPECT_EQ(terminal.events, "<taken><back>");
  EXPECT_EQ(console_.text, "");
}

}  // namespace
}  // namespace vamo
