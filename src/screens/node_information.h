#pragma once
// The node information window over the history viewer: every figure of the
// current call, the remote node's nodelist entry with its tariff zone, and a
// holiday mark. Alt-A takes a corrected address, and the call is priced
// anew for the node it names; both are written into the history file when
// the window closes. While another run has the history the window says that
// it waits, and Esc gives the correction up, the window staying open.

#include <string>

#include "frame/run_end.h"
#include "frame/tariff_settings.h"
#include "history/remote_systems.h"
#include "nodelist/nodelist.h"
#include "platform/file_system.h"
#include "textui/screen.h"
#include "screens/viewer_state.h"

namespace vamo {

struct NodeWindowResult {
  // Exit code 1 when the nodelist index cannot be read or a corrected
  // address cannot be stored.
  MaybeRunEnd end;
  // The line that says what failed, for the plain console; may be empty.
  std::string message;
};

// Runs until a key other than Alt-A closes it (one that leads to a wait
// given up does not); the screen beneath is restored.
// ownZone is the mailer's own zone, for the price of a node the nodelist
// does not hold. A node the nodelist does not list (or no nodelist at all)
// shows what the remote said of itself in its sessions, from remotes, when
// it said anything.
[[nodiscard]] NodeWindowResult ShowNodeInformation(Screen& screen, ViewerState& viewer,
                                                   FileSystem& files, Nodelist& nodelist,
                                                   const TariffSettings& tariff,
                                                   std::uint8_t ownZone = 0,
                                                   const RemoteSystems* remotes = nullptr);

}  // namespace vamo
