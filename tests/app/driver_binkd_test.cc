// A run of vamop whose VAMO.CFG names binkd's configuration.

#include <gtest/gtest.h>

#include "app/driver.h"
#include "history/call_record.h"
#include "lib/nodelist_compiler.h"
#include "support/call_files.h"
#include "support/fake_os.h"

namespace vamo {
namespace {

using testing::FakeOs;

constexpr char kTariff[] =
    "UNITCHARGE 23\nZONE 1 CITY\nLOWCONNECT 600\nHIGHCONNECT 600\nEND ZONE\n"
    "BEGIN PHONETABLE\n49-228 1\nEND\n";

constexpr char kSession[] =
    "+ 05 Jan 03:12:13 [15624] incoming session with 127.0.0.1\n"
    "- 05 Jan 03:12:13 [15624] SYS Bravo Point Net\n"
    "+ 05 Jan 03:12:43 [15624] done (from 2:5020/2@fidonet, OK, S/R: 2/4 (461600/156780 "
    "bytes))\n";

// A mailer directory /bink of a binkd system; binkd.cfg names its log
// and includes a file beside it with our address in it.
struct BinkdMailer {
  BinkdMailer() {
    fake.environment.variables["BINKLEY"] = "/bink";
    fake.clock.now = {2027, 1, 5, 2, 4, 0, 0, 0};
    fake.files.Put("/etc/binkd/binkd.cfg",
                   "# binkd\nlog /var/log/binkd/binkd\ninclude binkd.inc\n");
    fake.files.Put("/etc/binkd/binkd.inc", "address 2:5020/1@fidonet\n");
    fake.files.Put("/var/log/binkd/binkd", kSession);
    // A relative BINKD path is taken from the mailer directory.
    fake.files.Put("/bink/binkd.cfg", "log /var/log/binkd/binkd\naddress 2:5020/1\n");
  }

  void PutNodelist(const std::string& directory) {
    const CompiledNodelist nodelist = CompileNodelist(
        ParseNodelistText("Zone,2,Europe,Bonn,Ann_Admin,49-228-1,9600\n"
                          "Host,5020,Bonn,Bonn,Hank_Host,49-228-2,9600\n"
                          ",2,Bravo,Bonn,Bert_Bravo,49-228-3,9600\n"),
        2);
    fake.files.PutBytes(directory + "NODEX.NDX", nodelist.index);
    fake.files.PutBytes(directory + "NODEX.DAT", nodelist.data);
  }

  std::vector<CallRecord> Inbound() const {
    if (!fake.files.Has("/bink/SAVEIN.HIS")) return {};
    return testing::CallFileRecords(fake.files.Bytes("/bink/SAVEIN.HIS"));
  }

  FakeOs fake;
};

// binkd's log is scanned without BINKLEY.CFG; the nodelist comes from
// VAMO.CFG, else BINKLEY.CFG, else the mailer directory, else there is
// none. A session costs nothing unless IPZONE prices it, whatever the
// nodelist and the default zones say; a damaged index in the nodelist's
// place shows that place is the one read.
TEST(DriverBinkdTest, TheLogOfBinkdCfgIsScannedWithOrWithoutANodelist) {
  struct Case {
    std::string name;
    std::string vamoLines;     // behind the tariff
    std::string binkleyCfg;    // none when empty
    std::string nodelistAt;    // where the nodelist is put; none when empty
    std::uint16_t cost;
  };
  const Case cases[] = {
      {"no nodelist", "BINKD binkd.cfg\n", "", "", 0},
      {"no nodelist, default zone", "BINKD /etc/binkd/binkd.cfg\nDEFMYZONE 1\n", "", "", 0},
      {"no nodelist, IPZONE", "BINKD /etc/binkd/binkd.cfg\nIPZONE 1\n", "", "", 23},
      {"VAMO.CFG's", "BINKD /etc/binkd/binkd.cfg\nNODELIST /fido/nl\n", "NODELIST /x/\n",
       "/fido/nl/", 0},
      {"BINKLEY.CFG's", "BINKD /etc/binkd/binkd.cfg\n", "NODELIST /fido/\nSTATUSLOG x\n",
       "/fido/", 0},
      {"the mailer directory's", "BINKD /etc/binkd/binkd.cfg\nIPZONE 1\n", "", "/bink/", 23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BinkdMailer m;
    FakeOs& fake = m.fake;
    fake.files.Put("/bink/VAMO.CFG", std::string(kTariff) + c.vamoLines);
    if (!c.binkleyCfg.empty()) fake.files.Put("/bink/BINKLEY.CFG", c.binkleyCfg);
    if (!c.nodelistAt.empty()) m.PutNodelist(c.nodelistAt);
    EXPECT_EQ(RunVamop({"PACK"}, fake.os), 0) << fake.console.errors;
    EXPECT_EQ(fake.console.errors, "");
    const auto calls = m.Inbound();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].seconds, 30);
    EXPECT_EQ(calls[0].node, 2);
    EXPECT_EQ(calls[0].cost, c.cost);
    EXPECT_NE(fake.console.text.find("Scanned 3 new log lines: 0 outbound and 1 inbound"),
              std::string::npos)
        << fake.console.text;
    if (c.nodelistAt.empty()) continue;
    BinkdMailer damaged;
    damaged.fake.files.Put("/bink/VAMO.CFG", std::string(kTariff) + c.vamoLines);
    if (!c.binkleyCfg.empty()) damaged.fake.files.Put("/bink/BINKLEY.CFG", c.binkleyCfg);
    damaged.fake.files.Put(c.nodelistAt + "NODEX.NDX", "damaged");
    damaged.fake.files.Put(c.nodelistAt + "NODEX.DAT", "damaged");
    EXPECT_EQ(RunVamop({"PACK"}, damaged.fake.os), 1) << damaged.fake.console.errors;
    EXPECT_NE(damaged.fake.console.errors.find("NODEX"), std::string::npos)
        << damaged.fake.console.errors;
  }
}

// What cannot be read ends the run with code 1, naming the file.
TEST(DriverBinkdTest, AMissingBinkdCfgOrNodelistNamedEndsTheRun) {
  const std::pair<std::string, std::string> cases[] = {
      {"BINKD /etc/binkd/none.cfg\n", "Can't find/open /etc/binkd/none.cfg"},
      {"BINKD /etc/binkd/binkd.cfg\nNODELIST /fido/nl\n", "Can't open Version 7 nodelist in"},
  };
  for (const auto& [lines, said] : cases) {
    SCOPED_TRACE(lines);
    BinkdMailer m;
    FakeOs& fake = m.fake;
    fake.files.Put("/bink/VAMO.CFG", std::string(kTariff) + lines);
    EXPECT_EQ(RunVamop({"PACK"}, fake.os), 1);
    EXPECT_NE(fake.console.errors.find(said), std::string::npos) << fake.console.errors;
    EXPECT_FALSE(fake.files.Has("/bink/SAVEIN.HIS"));
  }
}

}  // namespace
}  // namespace vamo
