#include "screens/node_information.h"

#include <gtest/gtest.h>

#include "frame/text_format.h"
#include "viewer_fixture.h"

namespace vamo {
namespace {

using testing::NumberedCall;
using testing::ViewerFixture;
using testing::operator+;

class NodeInformationTest : public ViewerFixture {
 protected:
  // A history whose last record (index 2) is a call to the address, ending
  // on the given day and month of 1993.
  void PutCallTo(NodeAddress address, int day = 1, int month = 3) {
    CallRecord call = NumberedCall(7);
    call.endTime = PackDateTime(1993, month, day, 21, 5, 0);
    call.zone = static_cast<std::int16_t>(address.zone);
    call.net = static_cast<std::int16_t>(address.net);
    call.node = static_cast<std::int16_t>(address.node);
    call.point = static_cast<std::int16_t>(address.point);
    call.seconds = 3725;
    call.cost = 4711;
    call.bytesReceived = 1234567;
    call.bytesSent = 89;
    call.filesReceived = 12;
    call.filesSent = 3;
    call.highCps = 2345;
    PutCalls(kOutbound, {NumberedCall(0), NumberedCall(1), call});
  }

  // Inner row of the window as text, inner columns 1 to 65.
  static std::string Inner(const CellScreen& cells, int row) {
    std::string text;
    for (int column = 8; column < 73; ++column)
      text += static_cast<char>(cells.at(column, row + 5).character);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  static std::string InnerAttribute(const CellScreen& cells, int column, int row) {
    return cells.Attributes(column + 7, row + 5, 1);
  }
  // The newest call corrected to 1:2/3 and the window closed by Esc while
  // another run holds the history, then the keys of then.
  std::vector<KeyPress> CorrectedUnderAHeldLock(const std::vector<KeyPress>& then = {}) {
    PutCallTo({2, 240, 99, 0});
    files_.lockedElsewhere.insert("/bink/VAMOLOCK.VAM");
    return std::vector<KeyPress>{kEndKey, kEnterKey} + CorrectionTyped("1:2/3") +
           std::vector<KeyPress>{kEnterKey, kEscKey} + then;
  }
  // The window as shown when the key after Enter was read.
  const CellScreen& Window() const { return Shown(2); }
};

TEST_F(NodeInformationTest, ListedNodeWithEveryFigureOfTheCall) {
  PutCallTo({2, 240, 5, 0});
  RunViewer({kEndKey, kEnterKey, kEscKey});
  const CellScreen& shown = Window();
  const std::string expected[] = {
      " Task :  2                     Record    :  2",
      "",
      " Date      :    01.03.93       Address   :  2:240/5.0",
      " Time      :       21:05       System    :  Joes Bbs",
      " Connected :     1:02:05       Location  :  Bonn",
      " Costs     :       47.11       Sysop     :  Joe Sysop",
      "                               Phone     :  49-228-123456",
      " Received  :   1.234.567       Baud      :  9600",
      " Sent      :          89       Modemflag :",
      "",
      " Files in  :          12       Timezone  :  CITY",
      " Files out :           3",
      "",
      " High CPS  :        2345",
      "",
  };
  for (int row = 1; row <= 15; ++row) EXPECT_EQ(Inner(shown, row), expected[row - 1]) << row;
  std::string title;
  for (int column = 53; column < 74; ++column) title += static_cast<char>(shown.at(column, 5).character);
  EXPECT_EQ(title, "\xCD Node Information \xCD\xBB");
  EXPECT_EQ(InnerAttribute(shown, 2, 1), "70");   // task line black
  EXPECT_EQ(InnerAttribute(shown, 10, 1), "7E");  // task number yellow
  EXPECT_EQ(InnerAttribute(shown, 45, 1), "7E");  // record index yellow
  EXPECT_EQ(InnerAttribute(shown, 2, 3), "70");   // labels black
  EXPECT_EQ(InnerAttribute(shown, 17, 3), "74");  // values red
  EXPECT_EQ(InnerAttribute(shown, 45, 7), "74");
  EXPECT_EQ(InnerAttribute(shown, 45, 11), "7F");  // zone name white
  EXPECT_EQ(shown.Attributes(54, 5, 1), "71");     // title blue
  EXPECT_EQ(shown.Attributes(7, 5, 1), "7B");      // frame light cyan
  EXPECT_EQ(shown.Attributes(74, 22, 2), "0707");  // shadow
  // Closing brings the viewer back as it was.
  EXPECT_EQ(Shown(3).Text(), Shown(1).Text());
}

TEST_F(NodeInformationTest, UnlistedPointIsShownWithItsBossNode) {
  PutCallTo({2, 240, 5, 9});
  RunViewer({kEndKey, kEnterKey, kEscKey});
  EXPECT_EQ(Inner(Window(), 3), " Date      :    01.03.93       Address   :  2:240/5.9");
  EXPECT_EQ(Inner(Window(), 4).substr(31), "System    :  Joes Bbs");
  EXPECT_EQ(Inner(Window(), 7).substr(31), "Phone     :  49-228-123456");
  EXPECT_EQ(Inner(Window(), 11).substr(31), "Timezone  :  CITY");
}

TEST_F(NodeInformationTest, UnlistedNodeOnAHolidayShowsTheMarkInRed) {
  PutCallTo({2, 240, 99, 0}, 25, 12);
  RunViewer({kEndKey, kEnterKey, kEscKey});
  EXPECT_EQ(Inner(Window(), 3).substr(31), "Address   :  2:240/99.0");
  for (int row : {4, 5, 6, 7, 8, 9, 11}) EXPECT_EQ(Inner(Window(), row).find(": ", 31), std::string::npos) << row;
  EXPECT_EQ(Inner(Window(), 14), " High CPS  :        2345                    Holyday");
  EXPECT_EQ(InnerAttribute(Window(), 45, 14), "74");
}

// A node the nodelist does not list shows what it said of itself in its
// sessions, as it wrote it; the nodelist's entry goes first.
TEST_F(NodeInformationTest, UnlistedNodeShowsWhatItSaidOfItself) {
  RemoteSystems remotes;
  remotes.Put({2, 240, 99, 0}, {"Bravo Point Net", "Bert Bravo", "Koeln, Germany"});
  files_.PutBytes("/bink/REMOTES.VAM", EncodeRemoteSystems(remotes));
  PutCallTo({2, 240, 99, 0});
  RunViewer({kEndKey, kEnterKey, kEscKey});
  EXPECT_EQ(Inner(Window(), 4).substr(31), "System    :  Bravo Point Net");
  EXPECT_EQ(Inner(Window(), 5).substr(31), "Location  :  Koeln, Germany");
  EXPECT_EQ(Inner(Window(), 6).substr(31), "Sysop     :  Bert Bravo");
  EXPECT_EQ(Inner(Window(), 7).substr(31), "Phone     :");
}

TEST_F(NodeInformationTest, AListedNodeShowsTheNodelistsEntryWhateverItSaid) {
  RemoteSystems remotes;
  remotes.Put({2, 240, 5, 0}, {"Not The Nodelist", "X", "Y"});
  files_.PutBytes("/bink/REMOTES.VAM", EncodeRemoteSystems(remotes));
  PutCallTo({2, 240, 5, 0});
  RunViewer({kEndKey, kEnterKey, kEscKey});
  EXPECT_EQ(Inner(Window(), 4).substr(31), "System    :  Joes Bbs");
}

TEST_F(NodeInformationTest, ListedNodeOnAHolidayShowsTheMarkInWhite) {
  PutCallTo({2, 240, 6, 0}, 1, 1);
  RunViewer({kEndKey, kEnterKey, kEscKey});
  EXPECT_EQ(Inner(Window(), 5).substr(31), "Location  :  Bonn-beuel");
  EXPECT_EQ(Inner(Window(), 11).substr(31), "Timezone  :  REGION");
  EXPECT_EQ(Inner(Window(), 14).substr(44), "Holyday");
  EXPECT_EQ(InnerAttribute(Window(), 45, 14), "7F");
}

TEST_F(NodeInformationTest, LongNamesEndAtTheFrameAndAnUndefinedZoneHasNoName) {
  PutCallTo({2, 240, 7, 0});
  RunViewer({kEndKey, kEnterKey, kEscKey});
  EXPECT_EQ(Inner(Window(), 4).substr(31), "System    :  Far Away Systems Int");
  EXPECT_EQ(Inner(Window(), 6).substr(31), "Sysop     :  Bartholomew Longname");
  EXPECT_EQ(Inner(Window(), 7), "                               Phone     :  7-095-1");
  EXPECT_EQ(Inner(Window(), 11), " Files in  :          12       Timezone  :");
}

TEST_F(NodeInformationTest, TypedAddressIsStoredWhenTheWindowCloses) {
  PutCallTo({2, 240, 99, 0});
  const PackedDateTime kOldStamp = PackDateTime(1993, 3, 1, 22, 0, 0);
  files_.PutBytes(kOutbound, files_.Bytes(kOutbound), kOldStamp);
  std::vector<KeyPress> keys = std::vector<KeyPress>{kEndKey, kEnterKey} +
                              CorrectionTyped("1:2/3") + std::vector<KeyPress>{kEnterKey} +
                              CorrectionTyped("2:240/5") + std::vector<KeyPress>{kEnterKey};
  keys.push_back(kEscKey);
  const std::size_t afterSecond = keys.size() - 1;
  keys.push_back(kEnterKey);
  const ViewerResult result = RunViewer(keys);
  EXPECT_FALSE(result.end);

  const CallRecord stored = *ReadCallRecord(
      *files_.Open(kOutbound, OpenMode::kRead).file, 2);
  EXPECT_EQ(AddressText(stored.zone, stored.net, stored.node, stored.point), "2:240/5.0");
  EXPECT_EQ(stored.seconds, 3725);  // the rest of the record as it was
  EXPECT_EQ(files_.Bytes(kOutbound).size(), 3 * kCallRecordSize);
  // The resume mark of the next scan is given back after the write.
  ASSERT_FALSE(files_.stampsSet.empty());
  EXPECT_EQ(files_.stampsSet.back(), std::make_pair(std::string(kOutbound), kOldStamp));

  // The window shows the entry as understood, with its node's entry.
  const CellScreen& window = Shown(afterSecond);
  EXPECT_EQ(Inner(window, 3).substr(31), "Address   :  2:240/5.0");
  EXPECT_EQ(Inner(window, 4).substr(31), "System    :  Joes Bbs");
  // The highlighted row shows the new address at once.
  const CellScreen& viewer = Shown(afterSecond + 1);
  EXPECT_EQ(NodeOnRow(viewer, 3), 5);
  EXPECT_EQ(HighlightedRows(viewer), std::vector<int>{3});
  // Opened again, the window shows the stored address.
  EXPECT_EQ(Inner(Shown(afterSecond + 2), 3).substr(31), "Address   :  2:240/5.0");
}

TEST_F(NodeInformationTest, AnyOtherKeyClosesWithoutWritingTheFile) {
  PutCallTo({2, 240, 5, 0});
  const std::vector<std::uint8_t> before = files_.Bytes(kOutbound);
  files_.failingWrites.insert(kOutbound);  // a write would show
  RunViewer({kEnterKey, kEscKey, kDownKey, kEnterKey, CharacterKey('x')});
  EXPECT_EQ(files_.Bytes(kOutbound), before);
  EXPECT_EQ(Inner(Shown(1), 1), " Task :  2                     Record    :  0");
  EXPECT_EQ(Inner(Shown(4), 1), " Task :  2                     Record    :  1");
  EXPECT_EQ(Shown(5).Text(), Shown(3).Text());
}

// A correction that cannot be stored is not lost in silence: the viewer
// ends with exit code 1 and says which file could not be written.
TEST_F(NodeInformationTest, CorrectionThatCannotBeStoredEndsTheViewer) {
  PutCallTo({2, 240, 99, 0});
  const std::vector<std::uint8_t> before = files_.Bytes(kOutbound);
  files_.failingWrites.insert(kOutbound);
  const std::vector<KeyPress> keys = std::vector<KeyPress>{kEndKey, kEnterKey} +
                                    CorrectionTyped("1:2/3") +
                                    std::vector<KeyPress>{kEnterKey, kEscKey};
  const ViewerResult result = RunViewer(keys);
  EXPECT_EQ(result.end, RunEnd{1});
  ASSERT_EQ(result.message.size(), 1u);
  EXPECT_NE(result.message[0].find("Can't write "), std::string::npos);
  EXPECT_NE(result.message[0].find("SAVEOUT.HIS"), std::string::npos) << result.message[0];
  EXPECT_EQ(files_.Bytes(kOutbound), before);
}

// Another run holding the history: the window says that it waits before it
// does, then the viewer ends naming why the correction was not stored.
TEST_F(NodeInformationTest, CorrectionUnderAHeldLockSaysThatItWaits) {
  const std::vector<KeyPress> keys = CorrectedUnderAHeldLock();
  const std::vector<std::uint8_t> before = files_.Bytes(kOutbound);
  const ViewerResult result = RunViewer(keys);
  EXPECT_EQ(result.end, RunEnd{1});
  ASSERT_EQ(keys_.shown.size(), keys.size() + 1) << "one screen shown while it waits";
  EXPECT_EQ(Inner(LastShown(), 15).substr(1),
            "Another vamop has the history; waiting up to 60 seconds");
  ASSERT_EQ(result.message.size(), 1u);
  EXPECT_NE(result.message[0].find("being updated by another vamop"), std::string::npos)
      << result.message[0];
  EXPECT_EQ(files_.Bytes(kOutbound), before);
}

// Esc while the window waits gives the correction up: nothing is written,
// the window shows the call as the history has it with a line saying so,
// and stays open until the next key; the viewer goes on.
TEST_F(NodeInformationTest, EscWhileWaitingForTheHistoryGivesTheCorrectionUp) {
  const std::vector<KeyPress> keys = CorrectedUnderAHeldLock({kEscKey});
  const std::vector<std::uint8_t> before = files_.Bytes(kOutbound);
  const ViewerResult result = RunViewer(keys);
  EXPECT_FALSE(result.end);
  EXPECT_TRUE(result.message.empty());
  EXPECT_EQ(files_.Bytes(kOutbound), before);
  EXPECT_TRUE(files_.locksHeld.empty());
  // Shown: each key read, the window as the wait begins, then the window
  // after it and the viewer, each waiting for a key the script no longer has.
  ASSERT_EQ(keys_.shown.size(), keys.size() + 3);
  EXPECT_EQ(keys_.overrun, 2u);
  const CellScreen& waiting = Shown(keys.size() - 1);
  EXPECT_EQ(Inner(waiting, 15).substr(1),
            "Another vamop has the history; waiting up to 60 seconds");
  EXPECT_EQ(Inner(waiting, 3).substr(31), "Address   :  1:2/3.0");
  const CellScreen& givenUp = Shown(keys.size() + 1);
  EXPECT_EQ(Inner(givenUp, 15).substr(1),
            "Given up waiting: nothing stored, the history is as it was");
  EXPECT_EQ(Inner(givenUp, 3).substr(31), "Address   :  2:240/99.0");
  EXPECT_EQ(NodeOnRow(LastShown(), 3), 99) << "the viewer shows the call as stored";
}

// A new size of the terminal while the window waits draws it anew, still
// saying that it waits; keys other than Esc do not end the wait, and once
// the other run lets the history go the correction is stored.
TEST_F(NodeInformationTest, WaitingWindowFollowsANewSizeAndStoresOnceTheHistoryIsFree) {
  const std::vector<KeyPress> keys =
      CorrectedUnderAHeldLock({keys_.ResizeTo(100, 30), CharacterKey('x')});
  int pauses = 0;
  files_.onLockPause = [&] {
    if (++pauses == 2) files_.lockedElsewhere.clear();
  };
  const ViewerResult result = RunViewer(keys);
  EXPECT_FALSE(result.end);
  EXPECT_EQ(pauses, 2);
  const CellScreen& resized = Shown(keys.size());
  EXPECT_EQ(resized.columns(), 100);
  const std::string text = resized.Text();
  EXPECT_NE(text.find("Another vamop has the history; waiting up to 60 seconds"), std::string::npos)
      << text;
  EXPECT_NE(text.find("Address   :  1:2/3.0"), std::string::npos);
  const CallRecord stored = *ReadCallRecord(*files_.Open(kOutbound, OpenMode::kRead).file, 2);
  EXPECT_EQ(AddressText(stored.zone, stored.net, stored.node, stored.point), "1:2/3.0");
}

// The field holds the address to mend; Esc gives the call back as it was
// and writes nothing, also after a first correction was refused.
TEST_F(NodeInformationTest, CorrectionOpensWithTheAddressAndEscWritesNothing) {
  PutCallTo({2, 240, 5, 0});
  const std::vector<std::uint8_t> before = files_.Bytes(kOutbound);
  files_.failingWrites.insert(kOutbound);  // a write would end the viewer
  const ViewerResult result = RunViewer(
      std::vector<KeyPress>{kEndKey, kEnterKey, AltLetterKey('a'), kBackspaceKey, kBackspaceKey} +
      Typed("9") + std::vector<KeyPress>{kEscKey, kEscKey});
  EXPECT_FALSE(result.end);
  EXPECT_EQ(files_.Bytes(kOutbound), before);
  // Opened with the address and the cursor behind it.
  const CellScreen& opened = Shown(3);
  EXPECT_EQ(Inner(opened, 3).substr(31), "Address   :  2:240/5.0");
  EXPECT_TRUE(opened.cursorVisible);
  EXPECT_EQ(opened.cursorColumn, 7 + 45 + 9);
  EXPECT_EQ(Inner(Shown(6), 3).substr(31), "Address   :  2:240/59");
  // After Esc: the old address and its node again, the window still open.
  EXPECT_EQ(Inner(Shown(7), 3).substr(31), "Address   :  2:240/5.0");
  EXPECT_EQ(Inner(Shown(7), 4).substr(31), "System    :  Joes Bbs");
  EXPECT_FALSE(Shown(7).cursorVisible);
}

TEST_F(NodeInformationTest, TextThatIsNoAddressOrTooBigIsRefusedAndTheFieldStaysOpen) {
  struct Case {
    std::string typed;
    std::string message;
  };
  const Case cases[] = {
      {"hello", "Not an address: type zone:net/node or zone:net/node.point"},
      {"2:240/5@fidonet", "Not an address: type zone:net/node or zone:net/node.point"},
      {"2:240", "Not an address: type zone:net/node or zone:net/node.point"},
      {"99999:99999/99999", "Not stored: each number of an address is 65535 at most"},
      {"2:240/5.65536", "Not stored: each number of an address is 65535 at most"},
  };
  for (const Case& c : cases) {
    PutCallTo({2, 240, 5, 0});
    const std::vector<std::uint8_t> before = files_.Bytes(kOutbound);
    keys_ = {};
    const std::vector<KeyPress> keys = std::vector<KeyPress>{kEndKey, kEnterKey} +
                                       CorrectionTyped(c.typed) +
                                       std::vector<KeyPress>{kEnterKey, kEscKey, kEscKey};
    const ViewerResult result = RunViewer(keys);
    EXPECT_FALSE(result.end) << c.typed;
    EXPECT_EQ(files_.Bytes(kOutbound), before) << c.typed;
    // After Enter: the message, and the typed text still in the field.
    const CellScreen& refused = Shown(keys.size() - 2);
    EXPECT_EQ(Inner(refused, 15), " " + c.message) << c.typed;
    EXPECT_EQ(Inner(refused, 3).substr(31), "Address   :  " + c.typed) << c.typed;
    EXPECT_TRUE(refused.cursorVisible) << c.typed;
  }
}

// A listed node corrected to an address the nodelist lacks: nothing of the
// old node's entry may stay beside the new address.
TEST_F(NodeInformationTest, CorrectionToAnUnlistedNodeClearsTheOldEntry) {
  PutCallTo({2, 240, 5, 0});
  const std::vector<KeyPress> keys = std::vector<KeyPress>{kEndKey, kEnterKey} +
                                    CorrectionTyped("2:2426/1510.1000") +
                                    std::vector<KeyPress>{kEnterKey, CharacterKey('x')};
  RunViewer(keys);
  const CellScreen& window = Shown(keys.size() - 1);
  EXPECT_EQ(Inner(window, 3).substr(31), "Address   :  2:2426/1510.1000");
  for (int row : {4, 5, 6, 7, 8, 11})
    EXPECT_EQ(Inner(window, row).size() <= 42 ? "" : Inner(window, row).substr(42), "") << row;
  const CallRecord stored = *ReadCallRecord(*files_.Open(kOutbound, OpenMode::kRead).file, 2);
  EXPECT_EQ(AddressText(stored.zone, stored.net, stored.node, stored.point), "2:2426/1510.1000");
}

// A corrected address prices the call anew for the node it names, as the
// scan would have: the window shows the new cost and the history keeps it;
// a node the tariff cannot place costs one unit, without a word on the
// terminal; the same address typed again keeps the cost as it was.
TEST_F(NodeInformationTest, CorrectionShowsAndStoresTheNewNodesCost) {
  tariff_.unitCharge = 23;
  tariff_.unitChargeGiven = true;
  tariff_.zones[0].lowUnitLength = tariff_.zones[0].highUnitLength = 600;  // CITY: 60 s
  tariff_.zones[1].lowUnitLength = tariff_.zones[1].highUnitLength = 300;  // REGION: 30 s
  struct Case {
    const char* typed;
    const char* shown;
    std::uint16_t stored;
  };
  const Case cases[] = {
      {"2:240/6", "28.75", 2875},        // REGION: 3725 s in 125 units
      {"2:240/5", "14.49", 1449},        // CITY: 63 units
      {"3:633/2", "0.23", 23},           // not in the nodelist: one unit
      {"2:240/99", "47.11", 4711},       // the call's own address: as it was
  };
  for (const Case& c : cases) {
    PutCallTo({2, 240, 99, 0});  // cost 47.11
    keys_ = {};
    const std::vector<KeyPress> keys = std::vector<KeyPress>{kEndKey, kEnterKey} +
                                      CorrectionTyped(c.typed) +
                                      std::vector<KeyPress>{kEnterKey, CharacterKey('x')};
    EXPECT_FALSE(RunViewer(keys).end);
    const CellScreen& window = Shown(keys.size() - 1);
    EXPECT_EQ(Inner(window, 6).substr(0, 24), " Costs     :  " + PadLeft(c.shown, 10)) << c.typed;
    const CallRecord stored = *ReadCallRecord(*files_.Open(kOutbound, OpenMode::kRead).file, 2);
    EXPECT_EQ(stored.cost, c.stored) << c.typed;
    EXPECT_EQ(stored.seconds, 3725);
  }
}

TEST_F(NodeInformationTest, HelpListsTheKeysOfTheWindow) {
  PutCallTo({2, 240, 5, 0});
  RunViewer({kEndKey, kEnterKey, kF1Key, kEscKey, CharacterKey('?'), kEscKey, kEscKey});
  const std::string help = Shown(3).Text();
  EXPECT_NE(help.find("Keys of the node information"), std::string::npos);
  EXPECT_NE(help.find("Alt-A"), std::string::npos);
  EXPECT_NE(help.find("close the window; a corrected address is stored"), std::string::npos);
  // Back in the window, which is still open.
  EXPECT_EQ(Shown(4).Text(), Shown(2).Text());
  EXPECT_NE(Shown(5).Text().find("Keys of the node information"), std::string::npos);
  EXPECT_EQ(Shown(6).Text(), Shown(2).Text());
}

}  // namespace
}  // namespace vamo
