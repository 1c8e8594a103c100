// CheckDataFilesAtStartUp: the writers' one check (core/writer_check.h), in a box.
#include "ui/startup_check.h"
#include "core/data_files.h"
#include "core/writer_check.h"

bool CheckDataFilesAtStartUp(HWND owner) {
    // Files that did not open have had their box; the quit is on its way.
    if (!dataFiles.projectFile || !dataFiles.timeLog) return true;
    WriterCheck check = CheckFilesBeforeWriting("");
    std::string text;
    for (const std::string& line : WriterCheckLines(check)) text += (text.empty() ? "" : "\n") + line;
    if (!text.empty())
        WinMessageBox(HWND_DESKTOP, owner, text.c_str(), " Vellmora", 0,
                      MB_OK | MB_MOVEABLE | (check.mayWrite ? MB_INFORMATION : MB_ERROR));
    return check.mayWrite;
}
