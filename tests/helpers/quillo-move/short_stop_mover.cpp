// quillo-move as the tests of an unanswered stop run it: the stop at the end waits 300 ms for the phone's reply
// instead of the channel's 5 s. Everything else is the mover itself.
#include "helpers/quillo-move/mover.h"

int main(int argc, char** argv)
{
    quillo::mover::runProgram(argc, argv, {.stopReply = std::chrono::milliseconds(300)});
}
