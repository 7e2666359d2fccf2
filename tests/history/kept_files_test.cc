/*
 * Checks that a file VAMO reads or keeps is recognised when it is named as an output target,
 * whatever spelling, link or path leads to it. The fixture builds a mailer directory on disk and
 * derives the set of kept files from the paths of a run; KeptFileConflict then compares a target
 * with that set and returns the kept file it would hit, or nothing. Other tests build the set from
 * the mailer directory alone, where the configuration files have to lead to the logs and the
 * nodelist. The real file system is needed because symbolic links, hard links and letter case
 * decide the results.
 */
#include "history/kept_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/posix_file_system.h"

namespace vamo {
namespace {

// A mailer directory on the real file system, with its status log and
// nodelist elsewhere, as a sysop lays them out.
class KeptFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vamo-kept-XXXXXX";
    root_ = ::mkdtemp(pattern);
    bink_ = root_ + "/Bink";
    for (const char* dir : {"/Bink", "/log", "/nodelist", "/out"})
      std::filesystem::create_directories(root_ + dir);
    // Among these are files of task 2, SAVEI2.HIS and TRANS2.HIS. Binkley.Cfg is in mixed case, so
    // a match must report the name on disk and not the one asked for.
    for (const char* name : {"SAVEIN.HIS", "SAVEOUT.HIS", "TRANSFER.HIS", "SAVEI2.HIS",
                             "TRANS2.HIS", "SCANPOS.VAM", "SCANJRNL.VAM", "VAMO.CFG",
                             "BINKLEY.SCD", "Binkley.Cfg", "VAMOLOCK.VAM"})
      Put("/Bink/" + std::string(name));
    Put("/log/binkley.log");
    Put("/log/binkley.log.1");
    Put("/log/binkley.log.2.gz");
    Put("/nodelist/NODEX.NDX");
    Put("/nodelist/NODEX.DAT");
    Put("/other.cfg");
    Put("/out/OLD.REP");
    // Only the current log is configured. Its rotated companions, .1 and .2.gz, have to be
    // recognised from this one path.
    config_.statusLogPath = root_ + "/log/binkley.log";
    config_.nodelistDirectory = root_ + "/nodelist/";
    // No file system is passed in, so the set is built from names and settings. The disk is
    // consulted later, in KeptFileConflict, and links made after this point are therefore still
    // found.
    kept_ = KeptFilesOfRun(bink_, root_ + "/other.cfg", config_);
  }
  // remove_all deletes a symbolic link itself and does not follow it, so the links made in the
  // tests do no harm here.
  void TearDown() override { std::filesystem::remove_all(root_); }

  // The name is appended to the root as it stands and has to begin with a slash.
  void Put(const std::string& name) { std::ofstream(root_ + name) << "kept"; }

  std::string root_, bink_;
  MailerConfig config_;
  KeptFiles kept_;
  PosixFileSystem files_;
};

TEST_F(KeptFilesTest, EveryKeptFileIsFoundUnderAnyNameThatLeadsToIt) {
  std::filesystem::create_symlink(bink_ + "/TRANSFER.HIS", root_ + "/out/day.lnk");
  std::filesystem::create_symlink(root_ + "/log/binkley.log", root_ + "/out/log.lnk");
  // A hard link has no target to follow. It can be matched only by being the same file on disk as
  // SAVEI2.HIS.
  std::filesystem::create_hard_link(bink_ + "/SAVEI2.HIS", root_ + "/out/hard.rep");
  std::filesystem::create_symlink(bink_, root_ + "/out/binkdir");
  struct Case {
    std::string target;
    std::string kept;  // what the refusal names; empty: may be written
  } const cases[] = {
      {bink_ + "/saveout.his", bink_ + "/SAVEOUT.HIS"},
      {bink_ + "\\Transfer.His", bink_ + "/TRANSFER.HIS"},
      {root_ + "/out/../Bink/./SaveIn.His", bink_ + "/SAVEIN.HIS"},
      {bink_ + "/scanpos.vam", bink_ + "/SCANPOS.VAM"},
      {bink_ + "/SCANJRNL.VAM", bink_ + "/SCANJRNL.VAM"},
      {bink_ + "/vamo.cfg", bink_ + "/VAMO.CFG"},
      {bink_ + "/BINKLEY.CFG", bink_ + "/Binkley.Cfg"},
      {bink_ + "/binkley.scd", bink_ + "/BINKLEY.SCD"},
      {root_ + "/OTHER.CFG", root_ + "/other.cfg"},
      {root_ + "/LOG/BINKLEY.LOG", root_ + "/log/binkley.log"},
      {root_ + "/log/binkley.log.1", root_ + "/log/binkley.log.1"},
      {root_ + "/log/binkley.log.2.gz", root_ + "/log/binkley.log.2.gz"},
      {root_ + "/nodelist/nodex.ndx", root_ + "/nodelist/NODEX.NDX"},
      {root_ + "/nodelist/NODEX.DAT", root_ + "/nodelist/NODEX.DAT"},
      // Reached through links: to a file, to the directory, a hard link.
      {root_ + "/out/day.lnk", bink_ + "/TRANSFER.HIS"},
      {root_ + "/out/log.lnk", root_ + "/log/binkley.log"},
      {root_ + "/out/hard.rep", bink_ + "/SAVEI2.HIS"},
      {root_ + "/out/binkdir/trans2.his", bink_ + "/TRANS2.HIS"},
      // The history of a task that has none yet, and a resume point to come.
      {bink_ + "/saveo3.his", bink_ + "/saveo3.his"},
      {root_ + "/out/binkdir/SCANP3.VAM", bink_ + "/SCANP3.VAM"},
      // The scan's passing files, there or not: the lock, a journal set
      // aside, a history file being made.
      {bink_ + "/vamolock.vam", bink_ + "/VAMOLOCK.VAM"},
      {root_ + "/out/binkdir/VamoLock.Vam", bink_ + "/VAMOLOCK.VAM"},
      {bink_ + "/ScanJrnl.Old", bink_ + "/ScanJrnl.Old"},
      {bink_ + "/SCANJ2.OLD", bink_ + "/SCANJ2.OLD"},
      {bink_ + "/saveout.his.new", bink_ + "/saveout.his.new"},
      {bink_ + "/TRANS2.HIS.NEW", bink_ + "/TRANS2.HIS.NEW"},
      {bink_ + "/SCANPOS.OLD", ""},
      {bink_ + "/VAMO.LCK", ""},
      // Free to write.
      {root_ + "/out/OLD.REP", ""},
      {root_ + "/out/SAVEIN.HIS", ""},
      {bink_ + "/ALLNODES.REP", ""},
      {bink_ + "/MAILI.ASC", ""},
      {root_ + "/log/other.log", ""},
      {root_ + "/log/binkley.log.old", ""},
  };
  // A kept file that exists is reported by its name on disk: saveout.his gives SAVEOUT.HIS. One
  // that does not exist keeps the name asked for, with links in its directory resolved, so
  // out/binkdir/SCANP3.VAM gives Bink/SCANP3.VAM. A history name counts only in the mailer
  // directory, and out/SAVEIN.HIS stays free to write.
  for (const Case& c : cases) {
    const std::optional<std::string> kept = KeptFileConflict(files_, kept_, c.target);
    EXPECT_EQ(kept.value_or(""), c.kept) << c.target;
  }
}

// A status log not written yet still may not become a report.
TEST_F(KeptFilesTest, AKeptFileThatIsNotThereYetIsFoundByName) {
  // With the file gone there is nothing on disk to compare, so the match rests on the path without
  // regard to case. The answer is the configured spelling, not the target's.
  std::filesystem::remove(root_ + "/log/binkley.log");
  EXPECT_EQ(KeptFileConflict(files_, kept_, root_ + "/LOG/Binkley.log").value_or(""),
            root_ + "/log/binkley.log");
}

TEST_F(KeptFilesTest, AProgramThatKnowsOnlyTheMailerDirectoryReadsItsConfiguration) {
  // The log is given with backslashes and relative to the mailer directory, not to the directory
  // the test runs in: ..\log\binkley.log seen from Bink is log/binkley.log under the root. The
  // stream is a temporary that closes at the end of the statement, so the text is on disk before
  // it is read.
  std::ofstream(bink_ + "/Binkley.Cfg") << "STATUSLOG ..\\log\\binkley.log\nNODELIST "
                                        << root_ << "/nodelist/\n";
  const KeptFiles kept = KeptFilesOfMailerDirectory(files_, bink_);
  for (const std::string& target :
       {root_ + "/log/BINKLEY.LOG", root_ + "/nodelist/nodex.dat", bink_ + "/savein.his"})
    EXPECT_TRUE(KeptFileConflict(files_, kept, target)) << target;
  EXPECT_FALSE(KeptFileConflict(files_, kept, root_ + "/out/OLD.REP"));
}

// A binkd system's log is kept, found through VAMO.CFG and binkd.cfg.
TEST_F(KeptFilesTest, AProgramThatKnowsOnlyTheMailerDirectoryKeepsBinkdsLog) {
  // The log is reached in two steps: VAMO.CFG names binkd.cfg, relative to the mailer directory,
  // and binkd.cfg names the log. Both files must be written before the set is built.
  std::ofstream(bink_ + "/VAMO.CFG") << "UNITCHARGE 0\nBINKD binkd.cfg\n";
  std::ofstream(bink_ + "/binkd.cfg") << "log " << root_ << "/log/binkd\n";
  const KeptFiles kept = KeptFilesOfMailerDirectory(files_, bink_);
  // log/binkd is never created, so it is found by its configured name alone.
  for (const std::string& target : {root_ + "/log/binkd", bink_ + "/binkd.cfg"})
    EXPECT_TRUE(KeptFileConflict(files_, kept, target)) << target;
  EXPECT_FALSE(KeptFileConflict(files_, kept, root_ + "/log/other"));
}

// The target appears as the user gave it and the kept file with its full path, which explains the
// refusal when the two names look different.
TEST(KeptFileRefusalTest, NamesTheTargetAndTheKeptFile) {
  EXPECT_EQ(KeptFileRefusal("transfer.his", "/bink/TRANSFER.HIS"),
            "Can't create transfer.his: it is /bink/TRANSFER.HIS, a file VAMO reads or keeps");
}

}  // namespace
}  // namespace vamo
