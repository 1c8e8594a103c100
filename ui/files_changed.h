// The one call after every change of the data files, whoever made it: the
// dialogs' commits, Stop all Timers, the summary's stop of every timer, a new
// project, Delete Marked, and the calls served over the session bus. It sends
// the bus's Changed signal and calls every listener registered here (the tray).
#pragma once
#include <functional>

// Sends Changed on the session bus (when the window serves it) and calls the
// listeners, in the order they were added.
void FilesChanged();
// Adds a listener; the number returned takes it away again.
int AddFilesChangedListener(std::function<void()> listener);
void RemoveFilesChangedListener(int token);
