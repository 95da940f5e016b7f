// quillo-move: applies every "latitude longitude" line of standard input to the phone's simulated location.
#include "helpers/quillo-move/mover.h"

int main(int argc, char** argv)
{
    quillo::mover::runProgram(argc, argv);
}
