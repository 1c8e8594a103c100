// The frame's placement in CLIENT.INI: saved at shut-down, put back at the
// next start (maximised too, with its restore rectangle), and a damaged or
// missing entry leaving the shell's default position.
#include <cstring>
#include <gtest/gtest.h>
#include "prf.h"
#include "res/client.h"
#include "tests/support/ui_flow.h"
#include "ui/app_state.h"
#include "ui/placement.h"
#include "ui/startup.h"

namespace {

// The entry as stored, or an empty vector when there is none.
Bytes ReadEntry() {
    HINI hini = PrfOpenProfile(0, "CLIENT.INI");
    // Larger than a valid entry, so one of a wrong length would show in the size returned instead
    // of being cut to fit.
    Bytes entry(64);
    ULONG length = ULONG(entry.size());
    // length goes in as the room in the buffer and comes back as the number of bytes stored; a
    // 20-byte entry gives a vector of 20.
    BOOL found = PrfQueryProfileData(hini, "CLIENT", "Mykey", entry.data(), &length);
    PrfCloseProfile(hini);
    entry.resize(found ? length : 0);
    return entry;
}

// Must run before Start, which reads the entry. A failed ASSERT here leaves only this helper, not
// the calling test.
void WriteEntry(const Bytes& entry) {
    HINI hini = PrfOpenProfile(0, "CLIENT.INI");
    ASSERT_TRUE(PrfWriteProfileData(hini, "CLIENT", "Mykey", entry.data(), ULONG(entry.size())));
    ASSERT_TRUE(PrfCloseProfile(hini));
}

// The fields not passed in stay zero, so the same five values give the same bytes each time.
Bytes EntryOf(ULONG fl, LONG x, LONG y, LONG cx, LONG cy) {
    SWP swp{};
    swp.fl = fl;
    swp.x = x, swp.y = y, swp.cx = cx, swp.cy = cy;
    Bytes entry(SWP_BYTES);
    EncodeSwp(swp, entry.data());
    return entry;
}

using Placement = UiFlow;

TEST_F(Placement, FirstRunSavesAThirtySixByteEntry) {
    // A project file in the current directory keeps the start from asking for a new project, so no
    // dialog has to be scripted.
    WriteFileBytes(sandbox.here("client.pro"), ProjectBytes("A", 0, 1));
    WriteFileBytes(sandbox.here("client.prd"), {});
    Start();
    Command(IDM_EXIT);
    ShutDownNow();
    Bytes entry = ReadEntry();
    ASSERT_EQ(entry.size(), SWP_BYTES);
    SWP swp = DecodeSwp(entry.data());
    // No bits other than minimised and maximised may be stored; a normal window gives 0.
    EXPECT_EQ(swp.fl & ~(SWP_MINIMIZE | SWP_MAXIMIZE), 0u);
    EXPECT_GT(swp.cx, 0);
    EXPECT_GT(swp.cy, 0);
}

struct RestoreCase {
    const char* name;
    ULONG fl;
    friend void PrintTo(const RestoreCase& c, std::ostream* os) { *os << c.name; }
};

class RestoredPlacement : public UiFlow, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(RestoredPlacement, ComesBackWhereItWasAndIsSavedAgain) {
    WriteFileBytes(sandbox.here("client.pro"), ProjectBytes("A", 0, 1));
    WriteFileBytes(sandbox.here("client.prd"), {});
    // Four different values, so that two fields swapped in encoding, restoring or saving cannot go
    // unnoticed.
    const LONG x = 40, y = 60, cx = 420, cy = 300;
    WriteEntry(EntryOf(GetParam().fl, x, y, cx, cy));
    Start();

    SWP now{};
    ASSERT_TRUE(WinQueryWindowPos(hwndFrame, &now));
    // A maximised frame's own position is the enlarged one, so the stored rectangle is looked for
    // in its restore words. For a normal frame it is the position itself.
    if (GetParam().fl & SWP_MAXIMIZE) {
        EXPECT_TRUE(now.fl & SWP_MAXIMIZE);
        EXPECT_EQ(WinQueryWindowUShort(hwndFrame, QWS_XRESTORE), x);
        EXPECT_EQ(WinQueryWindowUShort(hwndFrame, QWS_YRESTORE), y);
        EXPECT_EQ(WinQueryWindowUShort(hwndFrame, QWS_CXRESTORE), cx);
        EXPECT_EQ(WinQueryWindowUShort(hwndFrame, QWS_CYRESTORE), cy);
    } else {
        EXPECT_FALSE(now.fl & (SWP_MAXIMIZE | SWP_MINIMIZE));
        EXPECT_EQ(now.x, x);
        EXPECT_EQ(now.y, y);
        EXPECT_EQ(now.cx, cx);
        EXPECT_EQ(now.cy, cy);
    }
    Command(IDM_EXIT);
    ShutDownNow();
    SWP saved = DecodeSwp(ReadEntry().data());
    EXPECT_EQ(saved.fl, GetParam().fl);
    // In the maximised case too, these are the restore values of 40, 60, 420 and 300, not the
    // enlarged frame's, so a further start can still restore the window.
    EXPECT_EQ(saved.x, x);
    EXPECT_EQ(saved.y, y);
    EXPECT_EQ(saved.cx, cx);
    EXPECT_EQ(saved.cy, cy);
}

INSTANTIATE_TEST_SUITE_P(States, RestoredPlacement,
                         ::testing::Values(RestoreCase{"Normal", 0}, RestoreCase{"Maximised", SWP_MAXIMIZE}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Placement, ShortEntryIsIgnoredAndReplaced) {
    WriteFileBytes(sandbox.here("client.pro"), ProjectBytes("A", 0, 1));
    WriteFileBytes(sandbox.here("client.prd"), {});
    // Shorter than SWP_BYTES and all ones: read as a signed number such a field is -1, so a size
    // taken from it would fail the checks for more than 0.
    WriteEntry(Bytes(20, 0xFF));
    Start();
    SWP now{};
    ASSERT_TRUE(WinQueryWindowPos(hwndFrame, &now));
    EXPECT_GT(now.cx, 0);
    EXPECT_GT(now.cy, 0);
    Command(IDM_EXIT);
    ShutDownNow();
    EXPECT_EQ(ReadEntry().size(), SWP_BYTES);
}

}  // namespace
