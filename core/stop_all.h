// StopAllTimers: closes every running interval with one stop event naming the
// running projects in file order, then clears their active fields.
#pragma once

// 0 on success (also when nothing runs), 1 when the project file cannot be
// read into memory (an empty file included), 2 when a write or sync failed.
// When the time log append fails the project file is left as it was.
int StopAllTimers();
