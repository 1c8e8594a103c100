// The session-bus client, until it is written: no window can be reached.
#include "cli/window_bus.h"

BusReply BusStart(const std::vector<uint32_t>&, int64_t) { return BusReply{}; }
BusReply BusStop(const std::vector<uint32_t>&, int64_t) { return BusReply{}; }
BusReply BusStopAll(int64_t) { return BusReply{}; }
BusReply BusSwitch(uint32_t, int64_t) { return BusReply{}; }
BusReply BusNewProject(const std::string&, bool) { return BusReply{}; }
