// The editor's ending signals (SIGTERM, SIGHUP, SIGINT) turned into bytes on a
// pipe (the self-pipe pattern), so that the window code reacts to them from
// its event loop and the handler itself calls nothing but write().
#pragma once

// Installs the handler and unblocks the signals (a blocked mask survives
// exec); SIGHUP and SIGINT found ignored are left ignored. Returns the pipe's read end, or -1 when no pipe
// could be made (the signals then keep their default action). Call once, before the window.
int RouteEndSignalsToPipe();

// The next signal number waiting on the pipe's read end, or 0 for none.
int TakeEndSignal(int fd);

// Ends the process by sig with its default action, so the parent sees the
// signal as the cause of the end.
[[noreturn]] void EndBySignal(int sig);
