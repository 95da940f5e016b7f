#pragma once
// The tunnel keeper: a small parent for the device tool's tunnel process, so that a crash of the app cannot cut a
// stopping mover off from the phone.
//
// Every helper gets SIGTERM when the app dies. The mover then stops the simulation on the phone, and it does so
// through the tunnel; a tunnel ended by the same signal would take that stop down with it. So the tunnel runs as the
// child of the keeper: the app's own requests (SIGINT, SIGTERM) pass straight through, but when the app has died the
// keeper lets the mover's bounded stop through first and only then ends the tunnel. The keeper is the app's own
// program started with `tunnelKeeperFlag`; it uses no Qt and starts nothing else.
//
//   <program> --keep-tunnel <tunnel command> [arguments...]
#include "common/mover_deadlines.h"

#include <chrono>

namespace quillo {

inline constexpr char tunnelKeeperFlag[] = "--keep-tunnel";

// True when the program was started as a tunnel keeper.
bool isTunnelKeeperCall(int argc, char** argv);

struct TunnelKeeperTimings {
    // After the app died: how long the tunnel stays for a mover that is stopping the phone.
    std::chrono::milliseconds afterAppDied{moverStopBound};
    // A tunnel that ignores SIGTERM gets SIGKILL this much later.
    std::chrono::milliseconds killGrace{3'000};
};

// Runs the tunnel command as a child, which ends with the keeper however the keeper ends, and passes on how the
// tunnel ended (its exit status, or its ending signal). Returns the keeper's exit status: 127 when the command
// cannot be started (a line on standard error says why), 2 when there is no command.
int runTunnelKeeper(int argc, char** argv, TunnelKeeperTimings timings = {});

} // namespace quillo
