// Help instances: each is an object window of the window layer that holds a
// library read whole at creation, the help table from the resources and the
// frames it is associated with. Its messages and F1 (handed over by the window
// layer) show panels in the one help window. The library is looked for in the
// current directory, then along HELP, then beside the executable.
#include <cstdlib>
#include <memory>
#include <string>
#include "dos.h"
#include "help.h"
#include "help_library.h"
#include "help_tables.h"
#include "help_window.h"
#include "pm_qt.h"

namespace {

constexpr ULONG MAX_INSTANCES = 4;
constexpr int OWNER_DEPTH_MAX = 16;

struct HiInstance {
    HWND hwnd = 0;
    HelpLibrary library;
    HelpWindowSource source;
    const HELPTABLEDEF* table = nullptr;
    HWND frames[MAX_INSTANCES * 2] = {};
};

std::unique_ptr<HiInstance> instances[MAX_INSTANCES];

// A folder that merely bears the library's name is passed over.
bool hiIsFile(const std::string& path) { return DosIsFile(path.c_str()); }

// Where the library lies, or "" when it is nowhere to be found.
std::string hiFindLibrary(const std::string& name)
{
    if (name.empty())
        return "";
    if (name.find('/') != std::string::npos)
        return hiIsFile(name) ? name : "";
    if (hiIsFile(name))
        return name;
    std::string found;
    DosWalkPathList(std::getenv("HELP"), [&](const std::string& dir) {
        if (hiIsFile(DosJoinPath(dir, name)))
            found = DosJoinPath(dir, name);
        return found.empty();
    });
    if (!found.empty())
        return found;
    std::string programFolder = DosQueryProgramFolder();
    if (!programFolder.empty() && hiIsFile(programFolder + name))
        return programFolder + name;
    return "";
}

// Reads a whole file of at most HELP_LIBRARY_MAX_BYTES through the file
// layer, shared and read-only; false when it cannot be read or is larger.
bool hiReadFile(const std::string& path, std::string* text)
{
    HFILE f = 0;
    ULONG action = 0;
    if (DosOpen(path.c_str(), &f, &action, 0, FILE_NORMAL,
                OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, nullptr) != NO_ERROR)
        return false;
    text->clear();
    static char buf[65536];
    bool ok = true;
    for (;;) {
        ULONG n = 0;
        if (DosRead(f, buf, sizeof buf, &n) != NO_ERROR) {
            ok = false;
            break;
        }
        text->append(buf, n);
        if (text->size() > HELP_LIBRARY_MAX_BYTES) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
    }
    DosClose(f);
    return ok;
}

HiInstance* hiFind(HWND hwndHelp)
{
    for (auto& in : instances)
        if (in && hwndHelp != 0 && in->hwnd == hwndHelp)
            return in.get();
    return nullptr;
}

bool hiAssociated(const HiInstance* in, HWND w)
{
    for (HWND f : in->frames)
        if (f && f == w)
            return true;
    return false;
}

// The instance that serves a window: associated with it, its frame, or the
// frame of one of its owners.
HiInstance* hiServing(HWND w)
{
    for (int depth = 0; w && depth < OWNER_DEPTH_MAX; ++depth) {
        HWND frame = WinQueryWindow(w, QW_FRAMEHWND);
        for (auto& in : instances)
            if (in && (hiAssociated(in.get(), w) || (frame && hiAssociated(in.get(), frame))))
                return in.get();
        w = WinQueryWindow(w, QW_OWNER);
    }
    return nullptr;
}

HWND hiFirstFrame(const HiInstance* in)
{
    for (HWND f : in->frames)
        if (f && WinIsWindow(0, f))
            return f;
    return 0;
}

MRESULT hiShow(HiInstance* in, ULONG panel)
{
    return MRFROMLONG(HelpWindowShowPanel(in->source, panel) ? HMERR_NO_ERROR : HMERR_NO_PANEL);
}

// F1: the focused control's panel in the active window's subtable, else that
// window's extended panel; a window not in the help table gets the extended
// panel of the nearest owner that is.
void hiHelpRequested(const PmHelpRequest& r)
{
    HiInstance* in = hiServing(r.window);
    if (!in)
        return;
    USHORT panel = HelpPanelForItem(in->table, PmFindHelpSubtable, r.windowId, r.itemId);
    HWND w = WinQueryWindow(r.window, QW_OWNER);
    for (int depth = 0; !panel && w && depth < OWNER_DEPTH_MAX; ++depth) {
        HWND top = WinQueryWindow(w, QW_FRAMEHWND);
        if (top)
            panel = HelpExtendedPanel(in->table, PmWindowId(top));
        w = WinQueryWindow(top ? top : w, QW_OWNER);
    }
    if (panel)
        hiShow(in, panel);
}

MRESULT hiProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    HiInstance* in = hiFind(hwnd);
    if (!in)
        return MRFROMLONG(HMERR_NO_WINDOW);
    switch (msg) {
    case HM_DISPLAY_HELP:
        if (ULONGFROMMP(mp2) != HM_RESOURCEID)
            return MRFROMLONG(HMERR_NO_PANEL); // panels are named by resource id only
        return hiShow(in, SHORT1FROMMP(mp1));
    case HM_HELP_INDEX:
        HelpWindowShowIndex(in->source);
        return MRFROMLONG(HMERR_NO_ERROR);
    case HM_EXT_HELP: {
        HWND frame = hiFirstFrame(in);
        USHORT panel = frame ? HelpExtendedPanel(in->table, PmWindowId(frame)) : 0;
        return panel ? hiShow(in, panel) : MRFROMLONG(HMERR_NO_PANEL);
    }
    case HM_KEYS_HELP: {
        HWND frame = hiFirstFrame(in);
        if (!frame)
            return MRFROMLONG(HMERR_NO_WINDOW);
        HWND client = WinWindowFromID(frame, FID_CLIENT);
        ULONG panel = SHORT1FROMMR(WinSendMsg(client ? client : frame, HM_QUERY_KEYS_HELP, 0, 0));
        return panel ? hiShow(in, panel) : MRFROMLONG(HMERR_NO_PANEL);
    }
    default:
        return 0;
    }
}

// The help table named by a HELPINIT: only the resource form (high word
// 0xFFFF) is taken. True when there is none or it was found.
bool hiHelpTable(PHELPTABLE pht, const HELPTABLEDEF** table)
{
    *table = nullptr;
    uintptr_t v = reinterpret_cast<uintptr_t>(pht);
    if (v == 0)
        return true;
    if ((v & 0xFFFF0000u) != 0xFFFF0000u)
        return false;
    *table = PmFindHelpTable(ULONG(v & 0xFFFF));
    return *table != nullptr;
}

} // namespace

HWND WinCreateHelpInstance(HAB, PHELPINIT phinit)
{
    if (!phinit)
        return 0;
    std::string path = hiFindLibrary(phinit->pszHelpLibraryName ? phinit->pszHelpLibraryName : "");
    if (path.empty()) {
        phinit->ulReturnCode = HMERR_OPEN_LIB_FILE;
        return 0;
    }
    size_t slot = 0;
    while (slot < MAX_INSTANCES && instances[slot])
        ++slot;
    if (slot == MAX_INSTANCES) {
        phinit->ulReturnCode = HMERR_NO_MEMORY;
        return 0;
    }
    auto in = std::make_unique<HiInstance>();
    in->hwnd = PmCreateObjectWindow(hiProc);
    if (!in->hwnd) {
        phinit->ulReturnCode = HMERR_NO_MEMORY;
        return 0;
    }
    in->source.title = phinit->pszHelpWindowTitle ? phinit->pszHelpWindowTitle : "";
    in->source.showIds = phinit->fShowPanelId == CMIC_SHOW_PANEL_ID;
    std::string text;
    if (!hiReadFile(path, &text))
        phinit->ulReturnCode = HMERR_OPEN_LIB_FILE;
    else if (!HelpParseLibrary(text, &in->library, nullptr))
        phinit->ulReturnCode = HMERR_LOAD_LIB_FILE;
    else if (!hiHelpTable(phinit->phtHelpTable, &in->table))
        phinit->ulReturnCode = HMERR_LOAD_HELP_TABLE;
    else
        phinit->ulReturnCode = HMERR_NO_ERROR;
    in->source.library = &in->library;
    HWND h = in->hwnd;
    instances[slot] = std::move(in);
    PmSetHelpHandler(hiHelpRequested);
    return h;
}

BOOL WinAssociateHelpInstance(HWND hwndHelp, HWND hwndApp)
{
    if (hwndHelp == 0) {
        for (auto& in : instances)
            if (in)
                for (HWND& f : in->frames)
                    if (f == hwndApp)
                        f = 0;
        return TRUE;
    }
    HiInstance* in = hiFind(hwndHelp);
    if (!in || !hwndApp)
        return FALSE;
    // A window serves one instance at a time.
    WinAssociateHelpInstance(0, hwndApp);
    for (HWND& f : in->frames)
        if (!f) {
            f = hwndApp;
            return TRUE;
        }
    return FALSE;
}

BOOL WinDestroyHelpInstance(HWND hwndHelp)
{
    for (auto& in : instances)
        if (in && hwndHelp != 0 && in->hwnd == hwndHelp) {
            HelpWindowForget(&in->library);
            WinDestroyWindow(in->hwnd);
            in.reset();
            bool any = false;
            for (auto& other : instances)
                any = any || other;
            if (!any)
                PmSetHelpHandler(nullptr);
            return TRUE;
        }
    return FALSE;
}
