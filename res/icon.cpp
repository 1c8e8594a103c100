// The program icon (resource id 10): the pixels come from the one SVG source,
// desktop/icons/org.vellmora.Vellmora.svg, rendered at 32 x 32 by the build
// (the same PNG the install puts into the icon theme) and turned into an array.
#include <cstdint>
#include "res/client.h"
#include "res/resources.h"

#include "icon_pixels.inc"

const ICONDEF clientIcon = {ID_WINDOW, ICON_WIDTH, ICON_HEIGHT, iconPixels};
