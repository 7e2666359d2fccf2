#include "export/task_file_hint.h"

#include <gtest/gtest.h>

#include "support/fake_os.h"

namespace vamo {
namespace {

// The plain history name of a mailer directory whose BINKLEY.CFG names a
// task points to the task's file, when that is there.
TEST(TaskFileHint, NamesTheTasksFileOfAPlainName) {
  const struct {
    const char* config;  // BINKLEY.CFG; nullptr for none
    const char* asked;
    std::string hint;
  } cases[] = {
      {"TaskNumber 1\n", "/bink/SAVEOUT.HIS",
       "; with TASKNUMBER 1 in BINKLEY.CFG the file is /bink/SAVEO1.HIS"},
      {"TaskNumber 1\n", "/bink/savein.his",
       "; with TASKNUMBER 1 in BINKLEY.CFG the file is /bink/SAVEI1.HIS"},
      {"TaskNumber 1\n", "/bink/TRANSFER.HIS",
       "; with TASKNUMBER 1 in BINKLEY.CFG the file is /bink/TRANS1.HIS"},
      {"TaskNumber 1\n", "/bink/OTHER.HIS", ""},  // no history name
      {"TaskNumber 2\n", "/bink/SAVEOUT.HIS", ""},  // the task has no file either
      {"TaskNumber 1x\n", "/bink/SAVEOUT.HIS", ""},  // no task number
      {"Address 2:240/5\n", "/bink/SAVEOUT.HIS", ""},
      {nullptr, "/bink/SAVEOUT.HIS", ""},
  };
  for (const auto& c : cases) {
    testing::FakeOs fake;
    for (const char* name : {"/bink/SAVEO1.HIS", "/bink/SAVEI1.HIS", "/bink/TRANS1.HIS"})
      fake.files.Put(name, "");
    if (c.config != nullptr) fake.files.Put("/bink/BINKLEY.CFG", c.config);
    EXPECT_EQ(TaskFileHint(fake.files, c.asked), c.hint) << c.config << c.asked;
  }
}

}  // namespace
}  // namespace vamo
