/*
 * Checks how the text of VAMO.CFG becomes TariffSettings and what the console says about lines
 * that are cut, ignored or read as 0. Most tests hand a text to the fixture's Read, which stores
 * it in the fake file system, expects the reading to succeed and returns the settings. The console
 * output stays in the shared FakeOs, where the test compares it afterwards. Mistakes within the
 * file never end the run in these tests; a file that is missing or cannot be opened does.
 */
#include "frame/tariff_settings_reader.h"

#include <gtest/gtest.h>

#include "support/fake_os.h"

namespace vamo {
namespace {

using testing::FakeOs;

class TariffSettingsReaderTest : public ::testing::Test {
 protected:
  // Uses EXPECT_EQ because the ASSERT macros of GoogleTest return without a value and so do not
  // compile in a function that returns one. Each call replaces the former VAMO.CFG but leaves the
  // console as it is, so a test that reads several texts and compares messages has to empty the
  // console itself.
  TariffSettings Read(const std::string& text) {
    fake_.files.Put("/bink/VAMO.CFG", text);
    TariffSettings settings;
    EXPECT_EQ(ReadTariffSettings(fake_.os, "/bink", settings), std::nullopt) << text;
    return settings;
  }

  // Nothing on the console when said is empty, else a line holding it.
  void ExpectSaid(const std::string& said) {
    if (said.empty()) {
      EXPECT_EQ(fake_.console.errors, "");
    } else {
      // Looks for a part of the output, so other messages beside it do not fail the test. The
      // NODELIST line inside ZONE 1 A needs this: that zone also lacks both unit lengths, which is
      // said as well.
      EXPECT_NE(fake_.console.errors.find(said), std::string::npos) << fake_.console.errors;
    }
  }

  // GoogleTest builds a new fixture for each TEST_F, so files and console start fresh per test,
  // but not per case of a loop inside one.
  FakeOs fake_;
};

// A missing VAMO.CFG, and a mailer directory (BINKLEY) that is missing or
// is a file, which is what has to be mended then.
TEST_F(TariffSettingsReaderTest, MissingFileEndsTheRunWithCodeOne) {
  const struct {
    const char* there;  // the one file that exists
    const char* directory;
    std::string errors;
  } cases[] = {
      {"/bink/BINKLEY.CFG", "/bink", "Can't find VAMO.CFG in /bink\n"},
      {"/bink/BINKLEY.CFG", "/bnk",
       "Can't find the mailer directory /bnk: No such file or directory\n"},
      {"/bink/VAMO.CFG", "/bink/VAMO.CFG",
       "Can't use /bink/VAMO.CFG as the mailer directory: Not a directory\n"},
  };
  for (const auto& c : cases) {
    // Each case must start with its one file alone. A file left from the case before would still
    // be there, and old console text would break the comparison of the whole output.
    fake_.files.files.clear();
    fake_.console = {};
    fake_.files.Put(c.there, "; nothing\n");
    TariffSettings settings;
    const MaybeRunEnd end = ReadTariffSettings(fake_.os, c.directory, settings);
    ASSERT_TRUE(end.has_value()) << c.directory;
    EXPECT_EQ(end->exitCode, 1);
    EXPECT_EQ(fake_.console.text, c.errors);
  }
}

// There but unreadable is not missing: the reason tells what to mend.
TEST_F(TariffSettingsReaderTest, UnopenableFileIsSaidWithTheReason) {
  fake_.files.Put("/bink/VAMO.CFG", "UNITCHARGE 23\n");
  fake_.files.unopenable.insert("/bink/VAMO.CFG");
  TariffSettings settings;
  const MaybeRunEnd end = ReadTariffSettings(fake_.os, "/bink", settings);
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->exitCode, 1);
  EXPECT_EQ(fake_.console.errors, "Can't read /bink/VAMO.CFG: Permission denied\n");
}

// A typo in a keyword, a value that is no number, a value too long for its
// field: each named with the file and the line, the reading as before.
TEST_F(TariffSettingsReaderTest, MistakesAreNamedWithFileAndLine) {
  // Messages are compared whole and in order. Those about a missing unit length come after the
  // ones for the lines inside the block, although they carry the number of the ZONE line, because
  // the lack is known only when the block is over. A LOWCONNECT with a bad value still counts as
  // present: after "LOWCONNECT ten" only HIGHCONNECT is reported missing.
  struct Case {
    std::string text;
    std::string errors;
  };
  // Numbers out of range wrap, and the message gives the result: 70000 - 65536 = 4464 for
  // UNITCHARGE, 258 - 256 = 2 for DEFMYZONE and 300 - 256 = 44 for a phone zone. The long line has
  // 301 characters, X and 300 y; cut at 255 it leaves X and 254 y as the unknown keyword. BAUD
  // resembles no keyword enough to get a suggestion.
  const Case cases[] = {
      {"; tariff\nUNITCHARGE 23\nUNITCHARG 5\n",
       "VAMO.CFG:3: unknown keyword UNITCHARG - line ignored; did you mean UNITCHARGE?\n"},
      {"unitcharg 5\n",
       "VAMO.CFG:1: unknown keyword unitcharg - line ignored; did you mean UNITCHARGE?\n"},
      {"DEFOTHERZOEN 2\n",
       "VAMO.CFG:1: unknown keyword DEFOTHERZOEN - line ignored; did you mean DEFOTHERZONE?\n"},
      // A unit length left out is named once at its zone, not at each call.
      {"ZONE 2 FAR\nLOWCONECT 600\nHIGHCONNECT 900\nEND ZONE\n",
       "VAMO.CFG:2: unknown keyword LOWCONECT - line ignored; did you mean LOWCONNECT?\n"
       "VAMO.CFG:1: zone 2 has no LOWCONNECT line - its calls in cheap hours and on holidays "
       "are charged one unit\n"},
      {"  UNITCHARGE 23\n",
       "VAMO.CFG:1: UNITCHARGE does not begin in the first column - line ignored\n"},
      {"UNITCHARGE 23;x\n", "VAMO.CFG:1: UNITCHARGE value 23;x is no number - 0 taken\n"},
      {"UNITCHARGE 70000\n",
       "VAMO.CFG:1: UNITCHARGE value 70000 is out of range 0 to 65535 - 4464 taken\n"},
      {"DEFMYZONE 258\n",
       "VAMO.CFG:1: DEFMYZONE value 258 is out of range 0 to 255 - 2 taken\n"},
      {"OVERLAY\n", "VAMO.CFG:1: OVERLAY without a value - 0 taken\n"},
      {"ZONE 1 ABCDEFGHIJKLMNOPQRSTUVWXYZ\n; hours\nMONDY xx\nLOWCONNECT ten\nEND ZONE\n",
       "VAMO.CFG:1: zone name ABCDEFGHIJKLMNOPQRSTUVWXYZ is longer than 20 characters - "
       "cut to ABCDEFGHIJKLMNOPQRST\n"
       "VAMO.CFG:3: unknown keyword MONDY - line ignored; did you mean MONDAY?\n"
       "VAMO.CFG:4: LOWCONNECT value ten is no number - 0 taken\n"
       "VAMO.CFG:1: zone 1 has no HIGHCONNECT line - its calls in dear hours are charged one "
       "unit\n"},
      {"ZONE 1 A\nMonday " + std::string(30, 'x') + "\nUNITCHARGE 5\nEND ZONE\n",
       "VAMO.CFG:2: Monday " + std::string(30, 'x') + " is longer than 24 characters - cut to " +
           std::string(24, 'x') + "\n"
           "VAMO.CFG:3: UNITCHARGE inside a zone block (END ZONE missing?) - line ignored\n"
           "VAMO.CFG:1: zone 1 has no LOWCONNECT line - its calls in cheap hours and on "
           "holidays are charged one unit\n"
           "VAMO.CFG:1: zone 1 has no HIGHCONNECT line - its calls in dear hours are charged "
           "one unit\n"},
      // A block not taken is named once, not line by line.
      {"ZONE 0 OFF\nLOWCONNECT 5\nMONDAY xx\nEND ZONE\nBAUD 3\n",
       "VAMO.CFG:1: ZONE 0 is no zone number (1 to 65535) - zone block ignored\n"
       "VAMO.CFG:5: unknown keyword BAUD - line ignored\n"},
      {"BEGIN HOLY\nXMAS 2x 12\nNEUJAHRSTAG_LANG 1 1\nEND HOLY\n",
       "VAMO.CFG:2: holiday XMAS day value 2x is no number - 0 taken\n"
       "VAMO.CFG:3: holiday name NEUJAHRSTAG_LANG is longer than 15 characters - cut to "
       "NEUJAHRSTAG_LAN\n"},
      {"BEGIN PHONETABLE\n49-12345678901 1\n49- 300\nEND\n",
       "VAMO.CFG:2: phone prefix 49-12345678901 is longer than 10 characters - cut to "
       "49-1234567\n"
       "VAMO.CFG:3: phone 49- zone value 300 is out of range 0 to 255 - 44 taken\n"},
      {"X" + std::string(300, 'y') + "\n",
       "VAMO.CFG:1: line longer than 255 characters - the rest is ignored\n"
       "VAMO.CFG:1: unknown keyword X" + std::string(254, 'y') + " - line ignored\n"},
      // What is right says nothing: blank lines, block ends, comments.
      {"\n   \n; x\nZONE 1 A\nLOWCONNECT 600\nHIGHCONNECT 900\nEND ZONE\nBEGIN HOLY\nEND HOLY\nBEGIN PHONETABLE\n49- 1\nEND\n",
       ""},
  };
  for (const Case& c : cases) {
    // Without this the errors of all former cases would pile up in front of the expected text.
    fake_.console = {};
    // The settings are dropped on purpose, as only the messages count here. Read still checks that
    // none of these mistakes ends the run.
    Read(c.text);
    EXPECT_EQ(fake_.console.errors, c.errors) << c.text;
  }
}

TEST_F(TariffSettingsReaderTest, RootDirectoryGivesTheFileAtTheRoot) {
  fake_.files.Put("/VAMO.CFG", "UNITCHARGE 23\n");
  TariffSettings settings;
  // An empty directory has to lead to /VAMO.CFG and must not be reported as a missing mailer
  // directory.
  EXPECT_EQ(ReadTariffSettings(fake_.os, "", settings), std::nullopt);
  EXPECT_EQ(settings.unitCharge, 23);
}

TEST_F(TariffSettingsReaderTest, TopLevelValues) {
  struct Case { const char* text; std::uint16_t unitCharge; };
  // A semicolon opens a comment in the first column or after a blank. In "23;per unit" it belongs
  // to the word, which is then no number and gives 0. Of repeated lines the last counts, and 70000
  // keeps its low 16 bits, 4464. The indented line is not read at all, so the charge stays 0.
  const Case cases[] = {
      {"UNITCHARGE 23\n", 23},
      {"UNITCHARGE 23 ; per unit\n", 23},
      {"UNITCHARGE 23;per unit\n", 0},
      {"   UNITCHARGE 23\n", 0},
      {"unitcharge 23\n", 23},
      {"UNITCHARGE 70000\n", 4464},
      {"UNITCHARGE abc\n", 0},
      {";UNITCHARGE 23\n", 0},
      {"UNITCHARGE 5\nUNITCHARGE 23\n", 23},
      {"UNITCHARGE 23", 23},  // last line without a line end
      {"UNITCHARGE 23\r\n", 23},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.text).unitCharge, c.unitCharge) << c.text;
}

TEST_F(TariffSettingsReaderTest, OtherTopLevelKeysKeepTheirWidth) {
  const TariffSettings s =
      Read("OVERLAY 65537\nDEFMYZONE 258\nDEFOTHERZONE 4\nSOMETHING 9\n");
  // OVERLAY 65537 wraps to 1 and DEFMYZONE 258 to 258 - 256 = 2. The unknown SOMETHING line
  // changes none of the fields checked here.
  EXPECT_EQ(s.overlay, 1);
  EXPECT_EQ(s.defaultOwnZoneTariff, 2);
  EXPECT_EQ(s.defaultOtherZoneTariff, 4);
  EXPECT_EQ(s.unitCharge, 0);
  EXPECT_TRUE(s.zones.empty());
}

// Paths keep their letters as written; the last line of a keyword counts;
// inside a block or out of the first column the line is none.
TEST_F(TariffSettingsReaderTest, BinkdAndNodelistLinesGivePathsAsWritten) {
  struct Case {
    std::string text;
    std::string binkd, nodelist, said;
  };
  // A relative path comes back just as written, not joined with /bink, so whoever opens it has to
  // resolve it. The keyword itself may be in small letters.
  const Case cases[] = {
      {"BINKD /etc/binkd/binkd.cfg\nNODELIST Nodes/V7\n", "/etc/binkd/binkd.cfg", "Nodes/V7", ""},
      {"binkd binkd.cfg ; relative: beside VAMO.CFG\n", "binkd.cfg", "", ""},
      {"BINKD a.cfg\nBINKD b.cfg\n", "b.cfg", "", ""},
      {"  BINKD a.cfg\n", "", "", "VAMO.CFG:1: BINKD does not begin in the first column"},
      {"BINKD\n", "", "", "VAMO.CFG:1: BINKD without the path of binkd.cfg"},
      {"NODELIST\n", "", "", "VAMO.CFG:1: NODELIST without the nodelist's directory"},
      {"ZONE 1 A\nNODELIST /n\nEND ZONE\n", "", "",
       "VAMO.CFG:2: NODELIST inside a zone block"},
      {"BINK /etc/binkd.cfg\n", "", "", "did you mean BINKD?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    fake_.console.errors.clear();
    const TariffSettings s = Read(c.text);
    EXPECT_EQ(s.binkdConfigPath, c.binkd);
    EXPECT_EQ(s.nodelistDirectory, c.nodelist);
    ExpectSaid(c.said);
  }
}

// IPZONE names the zone of binkd's sessions by position; one that names no
// zone is said once the file is read, wherever the zones stand.
TEST_F(TariffSettingsReaderTest, IpZoneNamesTheZoneOfInternetSessions) {
  const std::string zone = "ZONE 1 NET\nLOWCONNECT 600\nHIGHCONNECT 600\nEND ZONE\n";
  // A number that names no zone is reported but kept: with one zone, "IPZONE 2" still leaves 2 in
  // the settings, so the value cannot be taken for a valid position unchecked. 0 means that no
  // IPZONE line was read. The message has no line number, since it comes only after the whole
  // file.
  const struct {
    std::string text;
    int ipZone;
    std::string said;
  } cases[] = {
      {"IPZONE 1\n" + zone, 1, ""},
      {zone + "IPZONE 1 ; flat rate by the minute\n", 1, ""},
      {zone + "IPZONE 2\n", 2,
       "VAMO.CFG: IPZONE 2 names no zone - each binkd session is charged one unit\n"},
      {zone, 0, ""},
      {"IPZON 1\n" + zone, 0, "did you mean IPZONE?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    fake_.console.errors.clear();
    const TariffSettings s = Read(c.text);
    EXPECT_EQ(s.internetZoneTariff, c.ipZone);
    ExpectSaid(c.said);
  }
}

TEST_F(TariffSettingsReaderTest, EmptyFileLeavesEverythingZero) {
  // An empty file is no error, unlike a missing one: Read expects the reading to succeed.
  const TariffSettings s = Read("");
  EXPECT_EQ(s.unitCharge, 0);
  EXPECT_TRUE(s.zones.empty() && s.holidays.empty() && s.phoneTable.empty());
}

TEST_F(TariffSettingsReaderTest, ZoneBlockFields) {
  const TariffSettings s = Read(
      "ZONE 1 city centre\n"
      "; comment inside\n"
      "LOWCONNECT 3600\n"
      "HIGHCONNECT 1200\n"
      "SUNDAY ------xxxxxxxxxxxx------\n"
      "monday xx\n"
      "UNITCHARGE 99\n"  // top-level keys inside a block are ignored
      "END ZONE\n");
  ASSERT_EQ(s.zones.size(), 1u);
  const TariffZone& z = s.zones[0];
  // The name is one word and is stored in capitals, so "city centre" becomes CITY.
  EXPECT_EQ(z.name, "CITY");
  EXPECT_EQ(z.lowUnitLength, 3600);
  EXPECT_EQ(z.highUnitLength, 1200);
  EXPECT_EQ(s.unitCharge, 0);
  // Rows run from Sunday, 0, to Saturday, 6, and a 1 marks a cheap hour. The SUNDAY word has 6
  // dashes, 12 x and 6 dashes, which makes hours 6 to 17 cheap. "monday xx" sets hours 0 and 1 and
  // leaves the rest dear, and Saturday has no line, so its row stays 0.
  for (int hour = 0; hour < 24; ++hour) {
    EXPECT_EQ(z.cheapHours[0][hour], hour >= 6 && hour <= 17 ? 1 : 0) << hour;
    EXPECT_EQ(z.cheapHours[1][hour], hour <= 1 ? 1 : 0) << hour;
    EXPECT_EQ(z.cheapHours[6][hour], 0) << hour;
  }
}

TEST_F(TariffSettingsReaderTest, DayLinesOnlySetFlags) {
  const TariffSettings s = Read(
      "ZONE 1 A\n"
      "TUESDAY xxxxxxxxxxxx\n"                 // 12 characters: hours 0-11
      "TUESDAY ------------------------xxxx\n"  // beyond 24 characters: cut
      "TUESDAY ------------x-----------\n"     // adds hour 12
      "WEDNESDAY xxxxxxxxxxxxxxxxxxxxxxxx\n"
      "WEDNESDAY ------------------------\n"   // "-" clears nothing
      "FRIDAY 0.0.0.0.0.0.0.0.0.0.0.0.\n"      // any other character is cheap
      "END ZONE\n");
  ASSERT_EQ(s.zones.size(), 1u);
  // Several lines for one day add up. Tuesday gets hours 0 to 11 from its first line, nothing from
  // the second, whose x all lie past 24 characters, and hour 12 from the third. A later line can
  // therefore never make an hour dear again.
  const auto& hours = s.zones[0].cheapHours;
  for (int hour = 0; hour < 24; ++hour) {
    EXPECT_EQ(hours[2][hour], hour <= 12 ? 1 : 0) << "tuesday " << hour;
    EXPECT_EQ(hours[3][hour], 1) << "wednesday " << hour;
    EXPECT_EQ(hours[5][hour], 1) << "friday " << hour;
  }
}

// A day word longer than the day is cut at 24 hours: nothing spills into
// the next day's row.
TEST_F(TariffSettingsReaderTest, LongDayLineLeavesTheNextDayAlone) {
  const TariffSettings s = Read(
      "ZONE 1 A\n"
      "MONDAY xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\n"  // 30 characters
      "SATURDAY ------------------------xxxxxx\n"
      "END ZONE\n");
  ASSERT_EQ(s.zones.size(), 1u);
  // Monday's word has 6 characters too many; written on past its row they would mark Tuesday's
  // hours 0 to 5. Saturday is the last row, so its surplus would leave the week's table
  // altogether.
  const auto& hours = s.zones[0].cheapHours;
  for (int hour = 0; hour < 24; ++hour) {
    EXPECT_EQ(hours[1][hour], 1) << "monday " << hour;
    EXPECT_EQ(hours[2][hour], 0) << "tuesday " << hour;
    EXPECT_EQ(hours[6][hour], 0) << "saturday " << hour;
    EXPECT_EQ(hours[0][hour], 0) << "sunday " << hour;
  }
}

// Only "END ZONE" ends a zone block; a ZONE 0 block is no block at all, so
// its lines are read as top-level lines.
TEST_F(TariffSettingsReaderTest, WhatEndsAZoneBlock) {
  struct Case {
    const char* text;
    std::size_t zones;
    std::uint16_t lowUnitLength;  // of the first zone
    std::uint16_t unitCharge;
  };
  // Where the zone counts, UNITCHARGE shows whether the block is still open. After "END HOLY" it
  // is: LOWCONNECT 5 goes to the zone and UNITCHARGE 9 is ignored, which leaves 0. After "END
  // ZONE" the same line is read as a top-level one and gives 9.
  const Case cases[] = {
      {"ZONE 0 OFF\nUNITCHARGE 7\nEND ZONE\n", 0, 0, 7},
      {"ZONE x OFF\nUNITCHARGE 7\nEND ZONE\n", 0, 0, 7},
      {"ZONE 0 OFF\nUNITCHARGE 7\nEND ZONE\nZONE 2 ON\nLOWCONNECT 4\nEND ZONE\n", 1, 4, 7},
      {"ZONE 1 A\nEND HOLY\nLOWCONNECT 5\nUNITCHARGE 9\nEND ZONE\n", 1, 5, 0},
      {"ZONE 1 A\nEND\nLOWCONNECT 5\nEND ZONE\nUNITCHARGE 9\n", 1, 5, 9},
      {"ZONE 1 A\nEND PHONETABLE\nEND ZONE\nUNITCHARGE 9\n", 1, 0, 9},
  };
  for (const Case& c : cases) {
    const TariffSettings s = Read(c.text);
    ASSERT_EQ(s.zones.size(), c.zones) << c.text;
    // Cases without a zone have no zones[0] to look at; their lowUnitLength of 0 is only a filler.
    if (c.zones > 0) {
      EXPECT_EQ(s.zones[0].lowUnitLength, c.lowUnitLength) << c.text;
    }
    EXPECT_EQ(s.unitCharge, c.unitCharge) << c.text;
  }
}

TEST_F(TariffSettingsReaderTest, ZonesAreNumberedByPosition) {
  const TariffSettings s = Read(
      "ZONE 3 THIRD\nLOWCONNECT 3\nEND ZONE\n"
      "ZONE 0 SKIPPED\nLOWCONNECT 99\nEND ZONE\n"
      "ZONE x NOTANUMBER\nLOWCONNECT 98\nEND ZONE\n"
      "ZONE 1 FIRST\nLOWCONNECT 1\nEND ZONE\n"
      "ZONE 2 SECOND\nLOWCONNECT 2\nEND ZONE\n");
  // The number after ZONE decides only whether the block counts, not where it goes: "ZONE 3"
  // stands first in the file and becomes the first zone. Blocks with 0 or a word for a number take
  // up no position, and their LOWCONNECT 99 and 98 must not reach the zone before them, which
  // keeps its 3.
  ASSERT_EQ(s.zones.size(), 3u);
  EXPECT_EQ(s.zones[0].name, "THIRD");
  EXPECT_EQ(s.zones[0].lowUnitLength, 3);
  EXPECT_EQ(s.zones[1].name, "FIRST");
  EXPECT_EQ(s.zones[2].name, "SECOND");
  EXPECT_EQ(s.zones[2].lowUnitLength, 2);
}

TEST_F(TariffSettingsReaderTest, ZoneNameIsCutToTwenty) {
  const TariffSettings s = Read("ZONE 1 ABCDEFGHIJKLMNOPQRSTUVWXYZ\nEND ZONE\n");
  ASSERT_EQ(s.zones.size(), 1u);
  // T is the 20th letter. The zone is kept although it has neither unit length.
  EXPECT_EQ(s.zones[0].name, "ABCDEFGHIJKLMNOPQRST");
}

TEST_F(TariffSettingsReaderTest, HolidayBlock) {
  const TariffSettings s = Read(
      "BEGIN HOLY\n"
      "XMAS 25 12\n"
      "; comment\n"
      "neujahrstag_lang_x 1 1\n"
      "BAD x 13\n"
      "END HOLY\n"
      "UNITCHARGE 12\n");
  // All three entries are kept, even BAD, whose day is no number and becomes 0 while its month
  // stays 13: nothing here checks that day and month make a date. Names are put in capitals and
  // cut to 15 characters, so the 18 of neujahrstag_lang_x end after LAN.
  ASSERT_EQ(s.holidays.size(), 3u);
  EXPECT_EQ(s.holidays[0].name, "XMAS");
  EXPECT_EQ(s.holidays[0].day, 25);
  EXPECT_EQ(s.holidays[0].month, 12);
  EXPECT_EQ(s.holidays[1].name, "NEUJAHRSTAG_LAN");
  EXPECT_EQ(s.holidays[2].day, 0);
  EXPECT_EQ(s.holidays[2].month, 13);
  EXPECT_EQ(s.unitCharge, 12);
}

TEST_F(TariffSettingsReaderTest, PhoneBlockInFileOrder) {
  const TariffSettings s = Read(
      "BEGIN PHONETABLE\n"
      "49-228 1\n"
      "49-2282 ; wrong comment is no zone\n"
      "49-1234567890 2 ; long prefix\n"
      "49- 259\n"
      "ENDE\n"  // any line beginning with END ends the block
      "49-30 4\n");
  // "ENDE" closes the block, so 49-30 is no longer a phone line and four entries remain. They stay
  // in file order, with the shorter 49-228 before 49-2282. The second has only a comment after its
  // prefix and gets zone 0, the third is cut to 10 characters, and 259 wraps to 259 - 256 = 3.
  ASSERT_EQ(s.phoneTable.size(), 4u);
  EXPECT_EQ(s.phoneTable[0].prefix, "49-228");
  EXPECT_EQ(s.phoneTable[0].zone, 1);
  EXPECT_EQ(s.phoneTable[1].prefix, "49-2282");
  EXPECT_EQ(s.phoneTable[1].zone, 0);
  EXPECT_EQ(s.phoneTable[2].prefix, "49-1234567");
  EXPECT_EQ(s.phoneTable[3].zone, 3);
}

TEST_F(TariffSettingsReaderTest, ZeroZonePhoneEntryIsReportedAndKept) {
  fake_.console.interactive = false;
  const TariffSettings s = Read("BEGIN PHONETABLE\n44- 0\n1- 5\nEND\n");
  // The entry with zone 0 is reported but not dropped, so code that looks up a prefix can still
  // come upon a zone of 0.
  ASSERT_EQ(s.phoneTable.size(), 2u);
  EXPECT_EQ(s.phoneTable[0].zone, 0);
  EXPECT_EQ(fake_.console.text, "Error: 44- Zone is ZERO!\n");
  EXPECT_EQ(fake_.console.inputRead, 0u) << "no wait without a person";
}

TEST_F(TariffSettingsReaderTest, ZeroZoneWaitsForEnterWhenInteractive) {
  fake_.console.interactive = true;
  // One empty line of input for each of the two entries: the reader waits after every message, not
  // once for the whole table.
  fake_.console.input = {"", ""};
  const TariffSettings s = Read("BEGIN PHONETABLE\n44- 0\n1- 0\nEND\n");
  EXPECT_EQ(s.phoneTable.size(), 2u);
  EXPECT_EQ(fake_.console.inputRead, 2u);
  // The Enter the user types ends the line on the terminal.
  EXPECT_EQ(fake_.console.text, "Error: 44- Zone is ZERO!Error: 1- Zone is ZERO!");
}

TEST_F(TariffSettingsReaderTest, ZeroZoneAtEndOfInputDoesNotHang) {
  // No input is given, so the wait meets the end of input at once and has to go on. As no Enter
  // was typed, the message now gets its own line end, unlike in the test above.
  fake_.console.interactive = true;
  const TariffSettings s = Read("BEGIN PHONETABLE\n44- 0\nEND\n");
  EXPECT_EQ(s.phoneTable.size(), 1u);
  EXPECT_EQ(fake_.console.text, "Error: 44- Zone is ZERO!\n");
}

TEST_F(TariffSettingsReaderTest, BlankLinesInsideBlocksAddNothing) {
  const TariffSettings s =
      Read("BEGIN HOLY\n\nXMAS 25 12\n   \nEND HOLY\nBEGIN PHONETABLE\n\n49- 2\nEND\n");
  EXPECT_EQ(s.holidays.size(), 1u);
  ASSERT_EQ(s.phoneTable.size(), 1u);
  EXPECT_EQ(s.phoneTable[0].prefix, "49-");
  // Empty output also shows that an empty line in the phone table is not reported as a line
  // without a prefix.
  EXPECT_EQ(fake_.console.text, "");
}

// An indented phone line would become an empty prefix that matches every
// number and hides the entries after it: it is ignored and named instead.
TEST_F(TariffSettingsReaderTest, IndentedPhoneLinesAreIgnoredAndNamed) {
  // The message shows the line with its leading blanks shrunk to one and its comment removed. The
  // line is turned down before its zone is looked at, so " 44- 0" brings no message about a zero
  // zone and no wait for Enter.
  struct Case { const char* line; const char* shown; } cases[] = {
      {" 3", " 3"},
      {"   49-228 1", " 49-228 1"},
      {" 44- 0 ; old entry", " 44- 0"},
  };
  for (const Case& c : cases) {
    // A new FakeOs per case keeps the console text of one case out of the next.
    FakeOs fake;
    fake.files.Put("/bink/VAMO.CFG", std::string("BEGIN PHONETABLE\n49- 2\n") + c.line +
                                         "\n1- 3\nEND\n");
    TariffSettings s;
    ASSERT_EQ(ReadTariffSettings(fake.os, "/bink", s), std::nullopt);
    ASSERT_EQ(s.phoneTable.size(), 2u) << c.line;
    EXPECT_EQ(s.phoneTable[0].prefix, "49-");
    EXPECT_EQ(s.phoneTable[1].prefix, "1-") << "the entry after it still counts";
    EXPECT_EQ(fake.console.text, std::string("VAMO.CFG:3: phone line \"") + c.shown +
                                     "\" has no prefix in the first column - ignored\n");
  }
}

// However the file ends, every entry is there exactly once.
TEST_F(TariffSettingsReaderTest, FileEndingInsideOrRightAfterABlock) {
  struct Case { const char* text; std::size_t zones, holidays, phones; };
  // An entry has to be stored whether its block is closed by an END line or by the end of the
  // file, but not twice when both come together. "ZONE 2 B" as the very last words, without a line
  // end, still opens a zone that counts.
  const Case cases[] = {
      {"ZONE 1 A\nLOWCONNECT 5\n", 1, 0, 0},
      {"ZONE 1 A\nLOWCONNECT 5\nEND ZONE", 1, 0, 0},
      {"ZONE 1 A\nEND ZONE\n", 1, 0, 0},
      {"ZONE 1 A\nEND ZONE\nZONE 2 B", 2, 0, 0},
      {"BEGIN HOLY\nXMAS 25 12\n", 0, 1, 0},
      {"BEGIN HOLY\nXMAS 25 12", 0, 1, 0},
      {"BEGIN HOLY\nXMAS 25 12\nEND HOLY", 0, 1, 0},
      {"BEGIN PHONETABLE\n49- 1\n", 0, 0, 1},
      {"BEGIN PHONETABLE\n49- 1", 0, 0, 1},
      {"BEGIN PHONETABLE\n49- 1\nEND", 0, 0, 1},
  };
  for (const Case& c : cases) {
    const TariffSettings s = Read(c.text);
    EXPECT_EQ(s.zones.size(), c.zones) << c.text;
    EXPECT_EQ(s.holidays.size(), c.holidays) << c.text;
    EXPECT_EQ(s.phoneTable.size(), c.phones) << c.text;
  }
}

TEST_F(TariffSettingsReaderTest, BlockEndLinesMatchNoKeyword) {
  const TariffSettings s = Read(
      "ZONE 1 A\nEND ZONE\nBEGIN HOLY\nX 1 1\nEND HOLY\n"
      "BEGIN PHONETABLE\n49- 1\nEND\nUNITCHARGE 7\n");
  EXPECT_EQ(s.zones.size(), 1u);
  EXPECT_EQ(s.holidays.size(), 1u);
  EXPECT_EQ(s.phoneTable.size(), 1u);
  // UNITCHARGE stands after all three blocks and is taken only when each of them was really left.
  EXPECT_EQ(s.unitCharge, 7);
}

TEST_F(TariffSettingsReaderTest, EntriesBeyondTheTablesAreIgnoredWithOneLineEach) {
  std::string text;
  // Both unit lengths are given because the whole console text is compared below, and a zone
  // without them would add lines of its own.
  for (int i = 1; i <= 23; ++i)
    text += "ZONE " + std::to_string(i) + " Z" + std::to_string(i) + "\nLOWCONNECT " +
            std::to_string(i) + "\nHIGHCONNECT 900\nEND ZONE\n";
  text += "BEGIN HOLY\n";
  for (int i = 1; i <= 21; ++i) text += "H" + std::to_string(i) + " 1 1\n";
  text += "END HOLY\nBEGIN PHONETABLE\n";
  for (int i = 1; i <= 205; ++i) text += std::to_string(i) + "- 1\n";
  text += "END\nUNITCHARGE 9\n";
  const TariffSettings s = Read(text);
  ASSERT_EQ(s.zones.size(), kMaxZones);
  EXPECT_EQ(s.zones[19].name, "Z20");
  // Zone 20 has to keep its own LOWCONNECT. Were the lines of the surplus zones 21 to 23 still
  // read into the last zone, this would be 23.
  EXPECT_EQ(s.zones[19].lowUnitLength, 20);
  ASSERT_EQ(s.holidays.size(), kMaxHolidays);
  EXPECT_EQ(s.holidays[19].name, "H20");
  ASSERT_EQ(s.phoneTable.size(), kMaxPhoneEntries);
  EXPECT_EQ(s.phoneTable[199].prefix, "200-");
  EXPECT_EQ(s.unitCharge, 9);
  // Each full table gives one line with a count, not one line per entry: 23 - 20 = 3 zones, 21 -
  // 20 = 1 holiday and 205 - 200 = 5 phone entries.
  EXPECT_EQ(fake_.console.text,
            "VAMO.CFG: only the first 20 zones are used, 3 more ignored\n"
            "VAMO.CFG: only the first 20 holidays are used, 1 more ignored\n"
            "VAMO.CFG: only the first 200 phone entries are used, 5 more ignored\n");
}

TEST_F(TariffSettingsReaderTest, LongLinesAreCutAt255) {
  const std::string line = "BEGIN HOLY\n" + std::string(300, 'A') + " 1 1\nEND HOLY\n";
  const TariffSettings s = Read(line);
  // The cut leaves 255 A and no day or month. The other 45 A with their "1 1" must be thrown away;
  // read as a line of their own they would make a second holiday.
  ASSERT_EQ(s.holidays.size(), 1u);
  EXPECT_EQ(s.holidays[0].name, std::string(15, 'A'));
  EXPECT_EQ(s.holidays[0].day, 0) << "the day lay beyond column 255";
}

TEST_F(TariffSettingsReaderTest, ReadingAgainStartsFromNothing) {
  TariffSettings settings;
  // The file names neither a charge nor a zone, so these old values would survive if the reader
  // only filled in what it finds. Read cannot be used here, as it begins with new settings each
  // time.
  settings.unitCharge = 5;
  settings.zones.emplace_back();
  fake_.files.Put("/bink/VAMO.CFG", "OVERLAY 3\n");
  ASSERT_EQ(ReadTariffSettings(fake_.os, "/bink", settings), std::nullopt);
  EXPECT_EQ(settings.unitCharge, 0);
  EXPECT_TRUE(settings.zones.empty());
}

}  // namespace
}  // namespace vamo
