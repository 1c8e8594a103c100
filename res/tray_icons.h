// The tray icon's two looks, from the one SVG source of the program icon
// rendered by the build at 16, 22, 32 and 48 pixels: idle (the icon itself)
// and running (the icon with a green "play" badge, desktop/icons/running-mark.svg.part).
#pragma once
#include "tray.h"

extern const TRAYLOOK trayIdleLook;
extern const TRAYLOOK trayRunningLook;
