// The report viewer: epm.exe started on PRINTFL.DAT in a process group of its
// own, and ended with its group. viewerProcess is always our own child that
// has not been reaped (or 0), so ending it can never reach another process.
#pragma once
#include <string>
#include "dos.h"

// The process id of the viewer started last, 0 before the first start and
// once it has been ended.
extern PID viewerProcess;

// Where epm.exe is: the first absolute entry of PATH that holds it as an
// executable file, else the running program's own folder; never the current
// directory. "" when none has it.
std::string FindViewerProgram();
// Ends the viewer started last with its process group, if it still runs;
// viewerProcess becomes 0.
void EndViewer();
// Ends the viewer started last, then starts epm.exe on PRINTFL.DAT. A missing
// or failing epm.exe shows nothing and leaves viewerProcess at 0.
void StartViewer();
