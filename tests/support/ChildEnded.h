#pragma once

#include <sys/types.h>
#include <sys/wait.h>

// Whether the child `pid` of this process has ended, every thread of it, without waiting for it:
// its parent's code may still wait for it.
inline bool childHasEnded(pid_t pid)
{
    siginfo_t info{};
    return waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}
