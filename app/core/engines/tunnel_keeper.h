#pragma once
// The tunnel keeper: a small parent for the device tool's tunnel process, so that the end of the app, however it
// comes, cannot cut a stopping mover off from the phone.
//
// When the app is gone, the mover stops the simulation on the phone, and it does so through the tunnel; a tunnel that
// ended at the same moment would take that stop down with it. So the tunnel runs as the child of the keeper, which
// learns that the app is gone only from something that happens once the whole app process has ended: its standard
// input is a pipe whose other end only the app holds (every other child gets it closed at its start, and the tunnel
// reads /dev/null), and the end of that input means the app is gone. A signal's timing says nothing of the kind: the
// system sends a child its parent-death signal when the *thread* that started it ends, which may come before the app's
// other threads. The app's own requests (SIGINT, SIGTERM) pass straight to the tunnel. Once the app is gone, or on a
// hangup (the session the app ran in is ending, and the mover stops on the same hangup), the keeper lets the mover's
// bounded stop through first and only then ends the tunnel.
//
// The keeper leaves the app's process group, and the tunnel runs in the keeper's: a signal that a terminal sends the
// whole group (Ctrl+C, a hangup) reaches neither, so the app's quit or the keeper decides when the tunnel ends. The
// keeper is the app's own program started with `tunnelKeeperFlag`; it uses no Qt and starts nothing else.
//
//   <program> --keep-tunnel <tunnel command> [arguments...]
#include "common/mover_deadlines.h"

#include <chrono>

namespace quillo {

inline constexpr char tunnelKeeperFlag[] = "--keep-tunnel";

// True when the program was started as a tunnel keeper.
bool isTunnelKeeperCall(int argc, char** argv);

struct TunnelKeeperTimings {
    // After the app is gone (or the session hung up): how long the tunnel stays for a mover that is stopping the
    // phone.
    std::chrono::milliseconds afterAppDied{moverStopBound};
    // A tunnel that ignores SIGTERM gets SIGKILL this much later.
    std::chrono::milliseconds killGrace{3'000};
};

// Runs the tunnel command as a child, which ends with the keeper however the keeper ends, and passes on how the
// tunnel ended (its exit status, or its ending signal). Returns the keeper's exit status: 127 when the command
// cannot be started (a line on standard error says why), 2 when there is no command.
int runTunnelKeeper(int argc, char** argv, TunnelKeeperTimings timings = {});

} // namespace quillo
