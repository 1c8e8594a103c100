// The one write of an import: a history appended all or nothing, under any
// signal, kill or power cut. The rollback journal (core/journal.h) is written
// and synced first; then the events go to the time log in one write and one
// sync, the new project records behind the project file's whole records in
// one write and one sync, the batch's order; the journal's removal is the
// commit. When any of it fails, both files are put back as they were.
#pragma once
#include <cstdint>
#include <vector>

// events: whole time events; records: 64-byte project records. 0 when both
// files hold them, 1 when neither does (or, should even the undo fail, when
// the journal is left for the next writer to roll back).
int CommitImport(const std::vector<uint8_t>& events, const std::vector<uint8_t>& records);
