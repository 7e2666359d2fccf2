/*
 * Compiles a one-line nodelist in memory and stores the index and data it yields beside two
 * configuration files, so a whole run can start from one FakeOs.
 */
#include "support/small_mailer.h"

#include <string>

#include "lib/nodelist_compiler.h"

namespace vamo::testing {

void PutSmallMailer(FakeOs& fake, std::string_view moreMailerConfig) {
  fake.environment.variables["BINKLEY"] = "/bink";
  fake.files.Put("/bink/VAMO.CFG", "UNITCHARGE 23\n");
  // The extra text is joined on as it stands, so each added line must bring its own "\n".
  fake.files.Put("/bink/BINKLEY.CFG",
                 "NODELIST /bink/nodelist/\nADDRESS 2:240/100\n" + std::string(moreMailerConfig));
  const CompiledNodelist nodelist =
      CompileNodelist(ParseNodelistText("Zone,2,Europe,Bonn,Ann_Admin,49-228-1,9600\n"), 2);
  fake.files.PutBytes("/bink/nodelist/NODEX.NDX", nodelist.index);
  fake.files.PutBytes("/bink/nodelist/NODEX.DAT", nodelist.data);
}

}  // namespace vamo::testing
