// The one write of an import: a history appended all or nothing, under any
// signal, kill or power cut. The rollback journal (core/journal.h) is written
// and synced first; then the events go to the time log in one write and one
// sync, the intervals' notes to client.prc in one write and one sync (made
// by it where there is none), and the new project records behind the
// project file's whole records in one write and one sync, the batch's order
// of log before project file; the journal's removal is the commit. When any of it fails, all three files are
// put back as they were.
#pragma once
#include <cstdint>
#include <vector>

// events: whole time events; records: 64-byte project records; notes: whole
// client.prc records (empty for none). 0 when the files hold them all, 1
// when none does (or, should even the undo fail, when the journal is left
// for the next writer to roll back).
int CommitImport(const std::vector<uint8_t>& events, const std::vector<uint8_t>& records,
                 const std::vector<uint8_t>& notes = {});
