// The rich fixture's bytes, from the one fixture vocabulary.
#include "tests/support/rich_fixture.h"
#include "tests/support/temp_dir.h"

using namespace rich;

// The order matters: RUNNING_RECORD is 2, the zero-based place of id 904 here. Its name is split
// into two literals because a d right after \xFC would be read as part of the hex escape.
Bytes RichFixturePro() {
    return Concat({ProjectBytes("Tab\there\\", 0, 300), ProjectBytes("Audit", 0, 17),
                   ProjectBytes("Caf\xE9, \"S\xFC"
                                "d\"",
                                1, 904),
                   ProjectBytes("Empty", 0, 5)});
}

// Project 17 gets two closed intervals, of 10800 and 4500 seconds; 904 has no stop and so stays
// running.
Bytes RichFixturePrd() {
    return Concat({StartEventBytes(MAR27_0900Z, 300), StopEventBytes(MAR27_0900Z + 36, {300, 17}),
                   StartEventBytes(MAR28_2230Z, 17), StopEventBytes(MAR29_0130Z, {17}),
                   StopEventBytes(MAR29_0800Z, {5}),  // no open start: passed over
                   StartEventBytes(MAR30_0600Z, 17), StartEventBytes(MAR30_0700Z, 904),
                   StopEventBytes(MAR30_0715Z, {17})});
}

void WriteRichFixture() {
    WriteFileBytes("client.pro", RichFixturePro());
    WriteFileBytes("client.prd", RichFixturePrd());
}
