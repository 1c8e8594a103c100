// Dialog control helpers for ui flows: list box and button messages for
// reading, the window layer's real input for acting.
#include "tests/support/dialog_controls.h"
#include <gtest/gtest.h>

namespace {

// Reads controls through window messages and acts on them through simulated input, so the dialog
// responds as it would to a user. The helpers that act on a control by id find it through
// DialogItem, which records a failure but still returns the null handle. Input can leave messages
// queued; Settle pumps them until its own marker, a message from the private user range, comes
// back with nothing dispatched since it was posted.
constexpr ULONG SETTLE_MARKER = WM_USER + 0x7E0;

}  // namespace

HWND DialogItem(HWND dlg, ULONG id) {
    HWND item = WinWindowFromID(dlg, id);
    if (!item) ADD_FAILURE() << "dialog " << dlg << " has no control " << id;
    return item;
}

void FillList(HWND dlg, ULONG id, const std::vector<std::string>& texts) {
    for (const std::string& t : texts)
        WinSendDlgItemMsg(dlg, id, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(t.c_str()));
}

std::vector<std::string> ListItems(HWND dlg, ULONG id) {
    std::vector<std::string> items;
    LONG count = LONGFROMMR(WinSendDlgItemMsg(dlg, id, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
    for (LONG i = 0; i < count; i++) {
        LONG length = LONGFROMMR(WinSendDlgItemMsg(dlg, id, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(i), MPVOID));
        // The extra byte takes the terminating NUL and is cut off again below, so 3 characters use
        // a buffer of 4. A negative length, the answer to a failed query, counts as 0 and gives an
        // empty string.
        std::string text(size_t(std::max<LONG>(length, 0)) + 1, '\0');
        WinSendDlgItemMsg(dlg, id, LM_QUERYITEMTEXT, MPFROM2SHORT(i, text.size()), MPFROMP(text.data()));
        text.resize(text.size() - 1);
        items.push_back(text);
    }
    return items;
}

std::vector<int> ListSelection(HWND dlg, ULONG id) {
    std::vector<int> selected;
    SHORT from = LIT_FIRST;
    for (;;) {
        SHORT found =
            SHORT(SHORT1FROMMR(WinSendDlgItemMsg(dlg, id, LM_QUERYSELECTION, MPFROMSHORT(from), MPVOID)));
        if (found == LIT_NONE) break;
        // Each index found is the starting point for the next query. Answers 1, 4, LIT_NONE give
        // {1, 4}; answers 1, 4, 4 give {1, 4, 4} and stop here, where the walk would otherwise go
        // round forever.
        bool forward = selected.empty() || found > selected.back();
        selected.push_back(found);
        if (!forward) break;
        from = found;
    }
    return selected;
}

void ClickListItem(HWND dlg, ULONG id, int index) { PmInputClickItem(DialogItem(dlg, id), index); }

void DoubleClickListItem(HWND dlg, ULONG id, int index) {
    PmInputDoubleClickItem(DialogItem(dlg, id), index);
}

void ClickButton(HWND dlg, ULONG id) { PmInputClick(DialogItem(dlg, id)); }

bool IsChecked(HWND dlg, ULONG id) {
    USHORT state = SHORT1FROMMR(WinSendDlgItemMsg(dlg, id, BM_QUERYCHECK, MPVOID, MPVOID));
    if (state > 1) ADD_FAILURE() << "control " << id << " answers check state " << state;
    return state == 1;
}

void PressKey(HWND dlg, ULONG id, PmKey key) {
    HWND item = DialogItem(dlg, id);
    WinSetFocus(HWND_DESKTOP, item);
    PmInputKey(item, key);
}

void PressKeyOnFocus(PmKey key) { PmInputKey(0, key); }

void TypeText(HWND dlg, ULONG id, const std::string& text) {
    HWND item = DialogItem(dlg, id);
    WinSetFocus(HWND_DESKTOP, item);
    PmInputType(item, text.c_str());
}

std::string ItemText(HWND dlg, ULONG id) {
    HWND item = DialogItem(dlg, id);
    std::string text(size_t(std::max<LONG>(WinQueryWindowTextLength(item), 0)) + 1, '\0');
    WinQueryWindowText(item, LONG(text.size()), text.data());
    text.resize(text.size() - 1);
    return text;
}

bool HasFocus(HWND dlg, ULONG id) {
    HWND focus = PmInputFocus();
    // Without the test for 0, a missing control and an absent focus would compare as equal.
    return focus != 0 && focus == WinWindowFromID(dlg, id);
}

void ClickBoxButton(const char* text) {
    HWND box = PmInputMessageBox();
    if (!box)
        ADD_FAILURE() << "no message box is up to click " << text;
    else if (!PmInputPressBoxButton(box, text))
        ADD_FAILURE() << "the message box has no button " << text << " that can be clicked";
}

void PressBoxKey(PmKey key) {
    HWND box = PmInputMessageBox();
    if (!box)
        ADD_FAILURE() << "no message box is up to take key " << int(key);
    else
        PmInputKey(box, key);
}

bool Settle(HWND dlg) {
    // A modal loop run by a dispatched message drops the marker posted
    // before it; a new one follows every dispatch and only the latest counts.
    bool quit = false;
    uintptr_t latest = 0;
    WinPostMsg(0, SETTLE_MARKER, MPFROMLONG(latest), MPVOID);
    QMSG q{};
    for (;;) {
        if (!WinGetMsg(0, &q, 0, 0, 0)) {
            quit = true;
        } else if (q.msg == SETTLE_MARKER) {
            // An older marker means something was dispatched after it was posted, so a newer one
            // is still queued. With two messages ahead of marker 0, markers 1 and 2 follow; 0 and
            // 1 are skipped and 2 ends the loop.
            if (uintptr_t(q.mp1) == latest) break;
            continue;
        } else {
            WinDispatchMsg(0, &q);
        }
        WinPostMsg(0, SETTLE_MARKER, MPFROMLONG(++latest), MPVOID);
    }
    // Reposted only after the loop, which would otherwise take the same WM_QUIT again and again;
    // the enclosing modal loop still gets it.
    if (quit) WinPostMsg(0, WM_QUIT, MPVOID, MPVOID);
    return WinIsWindow(0, dlg) != FALSE;
}
