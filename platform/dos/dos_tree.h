// The descendants of a child of ours, for ending its process tree: found
// through /proc/PID/task/*/children, recursively, and each pinned with a
// pidfd when found, so that a signal reaches only the process that was found,
// never one that took its pid after it ended. Inside platform/dos only.
#pragma once
#include <sys/types.h>
#include <vector>

struct DosPinnedTree {
    std::vector<int> pidfds;  // one per descendant found, in the order found
};

// Finds and pins every descendant of root as it stands now (root is a child
// of ours that has not been reaped, so its pid is its own). Those that cannot
// be pinned are left out: nothing is ever signalled by a bare pid.
DosPinnedTree DosPinDescendants(pid_t root);
// Sends sig to every pinned descendant that has not ended.
void DosSignalPinned(const DosPinnedTree& tree, int sig);
// True once every pinned descendant has ended (also when none was found).
bool DosPinnedEnded(const DosPinnedTree& tree);
// Closes the pidfds.
void DosReleasePinned(DosPinnedTree& tree);
