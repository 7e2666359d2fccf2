// Arbitrary bytes as BINKLEY.CFG, read as a run reads it: the run either
// ends at once (exit code 1) or names history files that lie in the mailer
// directory, whatever TASKNUMBER says; nothing is written either way.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/driver.h"
#include "frame/mailer_config_reader.h"
#include "lib/nodelist_compiler.h"
#include "support/fake_os.h"

namespace {

bool NamesAFileOfTheDirectory(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos && name.size() <= 40;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const vamo::CompiledNodelist compiled = vamo::CompileNodelist(
      vamo::ParseNodelistText("Zone,2,Europe,Bonn,Ann_Admin,49-228-1,9600\n"), 2);
  vamo::testing::FakeOs fake;
  fake.environment.variables["BINKLEY"] = "/bink";
  fake.files.Put("/bink/VAMO.CFG", "UNITCHARGE 23\n");
  const std::string text(reinterpret_cast<const char*>(data), size);
  fake.files.Put("/bink/BINKLEY.CFG", text);
  // Wherever the nodelist is looked for, it is there.
  vamo::MailerConfig config;
  {
    vamo::testing::FakeOs probe;
    probe.files.Put("/bink/BINKLEY.CFG", text);
    if (vamo::ReadMailerConfig(probe.os, "/bink", {}, config)) std::abort();
  }
  if (config.nodelistDirectory.size() > 255 || config.statusLogPath.size() > 255)
    std::abort();
  if (config.taskNumber != vamo::ParseTaskNumber(config.taskText).value_or(0))
    std::abort();
  vamo::PlaceInMailerDirectory("/bink", config);
  fake.files.PutBytes(config.nodelistDirectory + "NODEX.NDX", compiled.index);
  fake.files.PutBytes(config.nodelistDirectory + "NODEX.DAT", compiled.data);
  const std::size_t filesBefore = fake.files.files.size();

  vamo::RunState state;
  state.arguments = {"PACK"};
  const vamo::MaybeRunEnd end = vamo::PrepareRun(fake.os, state);
  if (end) {
    if (end->exitCode != 1 && end->exitCode != 0) std::abort();
  } else {
    for (const std::string* name : {&state.historyNames.inbound, &state.historyNames.outbound,
                                    &state.historyNames.days})
      if (!NamesAFileOfTheDirectory(*name)) std::abort();
  }
  if (fake.files.files.size() != filesBefore || !fake.files.stampsSet.empty()) std::abort();
  return 0;
}
