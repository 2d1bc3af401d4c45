#pragma once

#include <functional>

#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

// Crash tests: a forked child runs a posting up to a probe step, tells the parent through a
// pipe, and is killed there, as a terminal losing power would be.

// Called by a probe in the child: marks `fd`, then waits to be killed.
[[noreturn]] inline void MarkAndWaitToBeKilled(int fd)
{
    const char mark = 'x';
    if (write(fd, &mark, 1) != 1)
        _exit(5);
    for (;;)
        pause();
}

struct KilledChild
{
    bool reached = false; // the child marked the pipe in time
    bool killed = false;  // it ended by the kill, not on its own
};

// Runs `work` in a forked child with the pipe end to mark through, waits up to `timeoutMs` for
// the mark, then kills the child. A `work` that returns or throws ends the child with code 6.
inline KilledChild RunChildUntilMarked(const std::function<void(int fd)>& work, int timeoutMs)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {};
    const pid_t child = fork();
    if (child < 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        return {};
    }
    if (child == 0) {
        close(pipeFds[0]);
        try {
            work(pipeFds[1]);
        } catch (...) {
        }
        _exit(6); // the probe never lets the work get here
    }
    close(pipeFds[1]);
    pollfd wait{pipeFds[0], POLLIN, 0};
    char mark = 0;
    KilledChild result;
    result.reached = poll(&wait, 1, timeoutMs) == 1 && read(pipeFds[0], &mark, 1) == 1;
    close(pipeFds[0]);
    kill(child, SIGKILL);
    int status = 0;
    result.killed = waitpid(child, &status, 0) == child && WIFSIGNALED(status);
    return result;
}
