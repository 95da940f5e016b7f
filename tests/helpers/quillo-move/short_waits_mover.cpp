// quillo-move as the tests of a phone that never answers run it: the stop at the end waits 300 ms for the phone's
// reply instead of the channel's 5 s, and each position waits as many milliseconds as QUILLO_TEST_POSITION_REPLY_MS
// says (the channel's 5 s without it: a loaded machine may well take longer than a short wait to answer a position
// the phone does answer). Everything else is the mover itself.
#include "helpers/quillo-move/mover.h"

#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    quillo::mover::MoverTimings timings;
    timings.stopReply = std::chrono::milliseconds(300);
    if (const char* wait = std::getenv("QUILLO_TEST_POSITION_REPLY_MS")) {
        timings.positionReply = std::chrono::milliseconds(std::stoi(wait));
    }
    quillo::mover::runProgram(argc, argv, timings);
}
