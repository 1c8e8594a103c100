// The edit dialog's procedure: its fields filled from the request as it
// opens, greyed where its use changes nothing; Ok reads them, makes the
// correction, and ends the dialog only when it was written. After a write
// (or a write that failed, which may have touched client.prc) FilesChanged
// tells the bus and the tray.
#include "ui/history_edit_dialog.h"
#include "codepage.h"
#include "core/correction_ops.h"
#include "core/note_text.h"
#include "res/client.h"
#include "ui/files_changed.h"
#include "ui/history_edit_fields.h"

const char* const HISTORY_BOX_CAPTION = "History";

namespace {

constexpr const char* TITLES[] = {"Add Interval", "Change Interval", "Note"};
constexpr USHORT DATE_LIMIT = 10, TIME_LIMIT = 16;

HistoryEditRequest* he = nullptr;  // the open dialog's request (modal: one at a time)
std::string heShownNote;           // the note's text as the field was filled with it

std::string heText(HWND dlg, ULONG id) {
    char text[NOTE_MAX_CHARACTERS + 1] = {};
    WinQueryWindowText(WinWindowFromID(dlg, id), sizeof text, text);
    return text;
}

void heSet(HWND dlg, ULONG id, const std::string& text, USHORT limit) {
    WinSendDlgItemMsg(dlg, id, EM_SETTEXTLIMIT, MPFROMSHORT(limit), MPVOID);
    WinSetWindowText(WinWindowFromID(dlg, id), text.c_str());
}

void heEnable(HWND dlg, ULONG id, bool on) { WinEnableWindow(WinWindowFromID(dlg, id), on); }

// The project list in project-file order, the interval's project selected.
void heFillProjects(HWND dlg) {
    const std::vector<HistoryProject>& projects = *he->projects;
    for (size_t k = 0; k < projects.size(); k++) {
        WinSendDlgItemMsg(dlg, IDC_EDITPROJECT, LM_INSERTITEM, MPFROMSHORT(LIT_END),
                          MPFROMP(projects[k].name.c_str()));
        if (projects[k].id == he->interval.projectId)
            WinSendDlgItemMsg(dlg, IDC_EDITPROJECT, LM_SELECTITEM, MPFROMSHORT(k), MPFROMSHORT(TRUE));
    }
}

void heInit(HWND dlg, HistoryEditRequest* request) {
    he = request;
    const CorrectedInterval& i = he->interval;
    WinSetWindowText(dlg, TITLES[he->use]);
    heFillProjects(dlg);
    heSet(dlg, IDC_EDITDATE, EditDateText(i.start), DATE_LIMIT);
    heSet(dlg, IDC_EDITFROM, he->use == HE_ADD ? "" : EditTimeText(i.start), TIME_LIMIT);
    heSet(dlg, IDC_EDITTO, he->use == HE_ADD || i.running ? "" : EditEndText(i.start, i.stop), TIME_LIMIT);
    Utf8ToCp1252(he->note, &heShownNote);  // a character with no byte shows as '?'
    heSet(dlg, IDC_EDITNOTE, heShownNote, USHORT(NOTE_MAX_CHARACTERS));
    const bool times = he->use != HE_NOTE;
    // A running interval's end and project wait for its stop.
    heEnable(dlg, IDC_EDITPROJECT, times && !i.running);
    heEnable(dlg, IDC_EDITDATE, times);
    heEnable(dlg, IDC_EDITFROM, times);
    heEnable(dlg, IDC_EDITTO, times && !i.running);
    heEnable(dlg, IDC_EDITNOTE, he->use != HE_CHANGE);  // a change is one correction: the note is Note...'s
    HWND first = WinWindowFromID(dlg, he->use == HE_NOTE  ? IDC_EDITNOTE
                                      : he->use == HE_ADD ? IDC_EDITFROM
                                                          : IDC_EDITDATE);
    WinSetFocus(HWND_DESKTOP, first);
}

// The project selected in the list, or 0 for none.
uint32_t heProject(HWND dlg) {
    SHORT sel = SHORT(SHORT1FROMMR(
        WinSendDlgItemMsg(dlg, IDC_EDITPROJECT, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)));
    if (sel < 0 || size_t(sel) >= he->projects->size()) return 0;
    return (*he->projects)[size_t(sel)].id;
}

// The note as UTF-8: the interval's own when the field was left as filled
// (so that a character the field could not show is kept).
std::string heNote(HWND dlg) {
    std::string text = heText(dlg, IDC_EDITNOTE);
    return text == heShownNote ? he->note : Cp1252ToUtf8(text);
}

// From and to as the fields give them; a box says which one is not a time.
bool heTimes(HWND dlg, int64_t* from, int64_t* to, bool needTo) {
    const std::string date = heText(dlg, IDC_EDITDATE);
    if (!ParseEditMoment(date, heText(dlg, IDC_EDITFROM), from)) {
        HistoryRefusalBox(dlg, "the date is YYYY-MM-DD and the start HH:MM");
        return false;
    }
    if (needTo && !ParseEditEnd(date, heText(dlg, IDC_EDITTO), to)) {
        HistoryRefusalBox(dlg, "the end is HH:MM, or YYYY-MM-DD HH:MM for another day");
        return false;
    }
    return true;
}

int32_t heSeconds(int64_t t) { return t > INT32_MAX ? INT32_MAX : t < INT32_MIN ? INT32_MIN : int32_t(t); }

// A change names what differs from the interval as the fields were filled.
bool heChange(HWND dlg, CorrectionOpResult* r) {
    const CorrectedInterval& i = he->interval;
    int64_t from = 0, to = 0, shownFrom = 0, shownTo = 0;
    if (!heTimes(dlg, &from, &to, !i.running)) return false;
    ParseEditMoment(EditDateText(i.start), EditTimeText(i.start), &shownFrom);
    if (!i.running) ParseEditEnd(EditDateText(i.start), EditEndText(i.start, i.stop), &shownTo);
    uint32_t fields = 0, project = heProject(dlg);
    if (from != shownFrom) fields |= CHANGE_FROM;
    if (!i.running && to != shownTo) fields |= CHANGE_TO;
    if (!i.running && project != 0 && project != i.projectId) fields |= CHANGE_PROJECT;
    *r = ChangeInterval(i.name, fields, heSeconds(from), heSeconds(to), project);
    return true;
}

// The correction of the dialog's use; false when a field was no time.
bool heCorrect(HWND dlg, CorrectionOpResult* r) {
    int64_t from = 0, to = 0;
    switch (he->use) {
    case HE_ADD:
        if (!heTimes(dlg, &from, &to, true)) return false;
        *r = AddInterval(heProject(dlg), heSeconds(from), heSeconds(to), heNote(dlg));
        return true;
    case HE_CHANGE:
        return heChange(dlg, r);
    case HE_NOTE:
        *r = NoteInterval(he->interval.name, heNote(dlg));
        return true;
    }
    return false;
}

void heOk(HWND dlg) {
    CorrectionOpResult r;
    if (!heCorrect(dlg, &r)) return;
    if (r.error == COP_OK || r.error == COP_WRITE_FAILED) FilesChanged();
    if (r.error != COP_OK) {
        HistoryRefusalBox(dlg, CorrectionOpErrorText(r, HistoryProjectUtf8(*he->projects, r.check.projectId)));
        return;
    }
    he->written = r.target;
    WinDismissDlg(dlg, DID_OK);
}

}  // namespace

void HistoryRefusalBox(HWND owner, const std::string& utf8) {
    std::string text;
    Utf8ToCp1252(utf8, &text);
    WinMessageBox(HWND_DESKTOP, owner, text.c_str(), HISTORY_BOX_CAPTION, 0, MB_OK | MB_ERROR);
}

static MRESULT HistoryEditDlgProc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG:
        heInit(dlg, static_cast<HistoryEditRequest*>(mp2));
        return MRFROMLONG(TRUE);  // the focus is set
    case WM_COMMAND:
        if (SHORT1FROMMP(mp1) == DID_OK) {
            heOk(dlg);
            return 0;
        }
        return WinDefDlgProc(dlg, msg, mp1, mp2);  // Cancel, Escape
    case WM_DESTROY:
        he = nullptr;
        return WinDefDlgProc(dlg, msg, mp1, mp2);
    default:
        return WinDefDlgProc(dlg, msg, mp1, mp2);
    }
}

ULONG HistoryEditBox(HWND owner, HistoryEditRequest* request) {
    return WinDlgBox(HWND_DESKTOP, owner, HistoryEditDlgProc, 0, IDD_HISTORYEDIT, request);
}
