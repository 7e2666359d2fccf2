#pragma once
// The mailer directory the whole-run tests start from, in memory: BINKLEY
// names /bink, VAMO.CFG holds a unit charge, BINKLEY.CFG names the nodelist
// directory /bink/nodelist/ (in lower case, as written) and the system's
// address 2:240/100, and the nodelist holds one zone with a phone number.

#include <string_view>

#include "support/fake_os.h"

namespace vamo::testing {

// moreMailerConfig: lines added to BINKLEY.CFG after the two.
void PutSmallMailer(FakeOs& fake, std::string_view moreMailerConfig = {});

}  // namespace vamo::testing
