// A test program whose one test starts a child process and leaves it running, built on each Qt test main: the run
// must fail. Prints "child <pid>" so that the check can end the child afterwards.
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <spawn.h>

extern char** environ;

TEST(LeavesAChild, StartsASleepAndLetsItRun)
{
    posix_spawn_file_actions_t actions;
    ASSERT_EQ(posix_spawn_file_actions_init(&actions), 0);
    // Not on the program's output, which the check reads to its end.
    for (int fd : {1, 2}) {
        ASSERT_EQ(posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_WRONLY, 0), 0);
    }
    char program[] = "/bin/sleep";
    char seconds[] = "60";
    char* arguments[] = {program, seconds, nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program, &actions, nullptr, arguments, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    std::printf("child %d\n", static_cast<int>(child));
    std::fflush(stdout);
}
