// Test support: byte builders for client.prc records, written field by field
// without the program's encoder (as fixture_bytes.h does for the other
// files). A target is named as a record names it: by 1 with the start
// event's offset, project and time, or by 2 with the serial of an add.
#pragma once
#include <cstdint>
#include <string>
#include "tests/support/fixture_bytes.h"

struct TargetBytes {
    uint32_t by = 0, ref = 0, project = 0;
    int32_t start = 0;
};
inline TargetBytes LogTarget(uint32_t offset, uint32_t project, int32_t start) {
    return {1, offset, project, start};
}
inline TargetBytes AddedTarget(uint32_t serial) { return {2, serial, 0, 0}; }

// A record: length (32 + payload, unless length is given), kind, made (64-bit), the target, the payload.
Bytes CorrectionRecordBytes(uint32_t kind, int64_t made, TargetBytes target, const Bytes& payload,
                            uint32_t length = 0);
Bytes NoteBytes(TargetBytes target, const std::string& text, int64_t made = 100);
Bytes AddBytes(uint32_t project, int32_t from, int32_t to, const std::string& note = "", int64_t made = 100);
// fields: 1 from, 2 to, 4 project.
Bytes ChangeBytes(TargetBytes target, uint32_t fields, int32_t from, int32_t to, uint32_t project,
                  int64_t made = 100);
Bytes RemoveBytes(TargetBytes target, int64_t made = 100);
Bytes UndoBytes(uint32_t serial, int64_t made = 100);
