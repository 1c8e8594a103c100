// The tray's looks: the pixel arrays that the build made from the PNGs of
// icons/tray/, smallest first.
#include <cstdint>
#include "res/tray_icons.h"

#include "tray/idle_16.inc"
#include "tray/idle_22.inc"
#include "tray/idle_32.inc"
#include "tray/idle_48.inc"
#include "tray/running_16.inc"
#include "tray/running_22.inc"
#include "tray/running_32.inc"
#include "tray/running_48.inc"

namespace {

// Tray looks are not found by id; the ids only tell them apart in a listing.
constexpr ULONG ID_TRAY_IDLE = 11, ID_TRAY_RUNNING = 12;

#define TRAY_ICON(NAME, ID) \
    ICONDEF { ID, NAME##_WIDTH, NAME##_HEIGHT, NAME##_PIXELS }
const ICONDEF idleIcons[] = {TRAY_ICON(TRAY_IDLE_16, ID_TRAY_IDLE), TRAY_ICON(TRAY_IDLE_22, ID_TRAY_IDLE),
                             TRAY_ICON(TRAY_IDLE_32, ID_TRAY_IDLE), TRAY_ICON(TRAY_IDLE_48, ID_TRAY_IDLE)};
const ICONDEF runningIcons[] = {
    TRAY_ICON(TRAY_RUNNING_16, ID_TRAY_RUNNING), TRAY_ICON(TRAY_RUNNING_22, ID_TRAY_RUNNING),
    TRAY_ICON(TRAY_RUNNING_32, ID_TRAY_RUNNING), TRAY_ICON(TRAY_RUNNING_48, ID_TRAY_RUNNING)};
#undef TRAY_ICON
const ICONDEF* const idleSizes[] = {&idleIcons[0], &idleIcons[1], &idleIcons[2], &idleIcons[3]};
const ICONDEF* const runningSizes[] = {&runningIcons[0], &runningIcons[1], &runningIcons[2],
                                       &runningIcons[3]};

}  // namespace

const TRAYLOOK trayIdleLook = {idleSizes, 4};
const TRAYLOOK trayRunningLook = {runningSizes, 4};
