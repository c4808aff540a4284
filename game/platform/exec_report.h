// How a child started with fork tells its parent that it could not run its program: through a pipe
// made with O_CLOEXEC, which a successful exec closes empty.
#pragma once

#include <cerrno>
#include <unistd.h>

// In the child, after its exec failed: sends the reason and ends the child. Only system calls, as
// everything between fork and exec.
[[noreturn]] inline void ExecReportFailure(int report)
{
    const int execError = errno;
    if (::write(report, &execError, sizeof execError) < 0) {
    }
    ::_exit(127);
}

// In the parent, with the child's end of the pipe closed: waits until the child has started its
// program or failed to, and closes the pipe. The reason it failed (an errno value), 0 when it runs
// the program.
inline int ExecReportRead(int report)
{
    int execError = 0;
    ssize_t got;
    do {
        got = ::read(report, &execError, sizeof execError);
    } while (got < 0 && errno == EINTR);
    ::close(report);
    if (got <= 0)
        return 0;
    return execError != 0 ? execError : ENOEXEC;
}
