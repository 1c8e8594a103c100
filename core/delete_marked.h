// DeleteMarkedProjects: removes every marked record from the project file and
// closes the gaps, keeping the order of the rest. The time log keeps the
// deleted projects' events.
#pragma once

// Returns the number of whole records the file held before, or 0 when it is
// empty, holds no whole record, or could not be read or rewritten. *failed
// (when given) tells a failure apart: then the file holds its original bytes
// again, as far as the disk allowed, and no quit is asked. When no record is
// left the program is asked to quit.
int DeleteMarkedProjects(bool* failed = nullptr);
