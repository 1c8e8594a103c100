// The log's intervals for the overlay: all projects in one walk, by the
// pairing rule, in the order of their start events, each with its offset.
#include <gtest/gtest.h>
#include "core/log_intervals.h"
#include "tests/support/fixture_bytes.h"

namespace {

// "offset:project:start-stop" each, stop empty while running.
std::string Show(const Bytes& log) {
    std::string out;
    for (const LogInterval& i : LogIntervalsIn(log.data(), uint32_t(log.size()))) {
        if (!out.empty()) out += " ";
        out += std::to_string(i.offset) + ":" + std::to_string(i.projectId) + ":" + std::to_string(i.start) +
               "-" + (i.running ? "" : std::to_string(i.stop));
    }
    return out;
}

TEST(LogIntervals, PairEveryProjectInOneWalkInStartEventOrder) {
    const struct {
        const char* what;
        Bytes log;
        std::string intervals;
    } cases[] = {
        {"empty", {}, ""},
        {"one closed, one running",
         Concat({StartEventBytes(10, 1), StopEventBytes(20, {1}), StartEventBytes(30, 1)}),
         "0:1:10-20 32:1:30-"},
        {"closed in another order than started",
         Concat({StartEventBytes(10, 1), StartEventBytes(11, 2), StopEventBytes(15, {2}),
                 StopEventBytes(20, {1})}),
         "0:1:10-20 16:2:11-15"},
        {"one stop naming two",
         Concat({StartEventBytes(10, 1), StartEventBytes(11, 2), StopEventBytes(20, {2, 1})}),
         "0:1:10-20 16:2:11-20"},
        {"a start replaced before any stop gives none",
         Concat({StartEventBytes(10, 1), StartEventBytes(15, 1), StopEventBytes(20, {1})}), "16:1:15-20"},
        {"a stop with nothing open is passed over",
         Concat({StopEventBytes(5, {1}), StartEventBytes(10, 1), StopEventBytes(20, {1}),
                 StopEventBytes(25, {1})}),
         "16:1:10-20"},
        {"a record naming a project twice acts once",
         Concat({EventBytes(1, 10, {1, 1}), EventBytes(0, 20, {1, 1}), StartEventBytes(30, 1)}),
         "0:1:10-20 40:1:30-"},
        {"a start naming two projects opens one interval each",
         Concat({EventBytes(1, 10, {1, 2}), StopEventBytes(20, {2})}), "0:1:10- 0:2:10-20"},
        {"a kind above 1 is a start", Concat({EventBytes(7, 10, {3}), StopEventBytes(20, {3})}), "0:3:10-20"},
        {"ids past the flat table",
         Concat({StartEventBytes(10, 40000), StartEventBytes(11, 0xFFFFFFFF),
                 StopEventBytes(20, {40000, 0xFFFFFFFF})}),
         "0:40000:10-20 16:4294967295:11-20"},
        {"the walk ends at damage",
         Concat({StartEventBytes(10, 1), RawEvent(8, 0, 20, {1}), StopEventBytes(30, {1})}), "0:1:10-"},
        {"the walk ends at a torn tail", Concat({StartEventBytes(10, 1), Bytes{16, 0, 0, 0, 0}}), "0:1:10-"},
    };
    for (const auto& c : cases) EXPECT_EQ(Show(c.log), c.intervals) << c.what;
}

}  // namespace
