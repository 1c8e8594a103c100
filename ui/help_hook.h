// The HK_HELP hook of the program's queue: called with a help request before
// the layer's own help processing (a message box's Help button arrives here
// with the box's id as topic).
#pragma once
#include "pm.h"

BOOL HelpHook(HAB hab, ULONG usMode, ULONG idTopic, ULONG idSubTopic, RECTL* prcl);
