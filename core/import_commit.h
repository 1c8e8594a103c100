// The one write of an import: a history appended all or nothing. The events
// go to the time log in one write and one sync, then the new project records
// behind the project file's whole records in one write and one sync, the
// batch's order. When any of it fails, the log is cut back to its old length
// and the project file put back as it was.
#pragma once
#include <cstdint>
#include <vector>

// events: whole time events; records: 64-byte project records. 0 when both
// files hold them, 1 when neither does (or, should even the undo fail, when
// the log may still hold events the project file does not name yet).
int CommitImport(const std::vector<uint8_t>& events, const std::vector<uint8_t>& records);
