// The modal script: each modal start is matched against the front of the queue.
#include "tests/support/modal_script.h"
#include <gtest/gtest.h>

// Answers modal starts from a queue filled beforehand and fails the test when a start does not fit
// the front entry. The Expect calls append in the order the starts should come, onModal removes
// each match, and CheckAllSeen reports what is left. The hook captures this, so the object must
// stay in place while it is installed.
ModalScript::ModalScript() {
    PmSetModalHook([this](const PmModalStart& start) { return onModal(start); });
}

ModalScript::~ModalScript() { PmSetModalHook(PmModalHook()); }

void ModalScript::ExpectBox(const ExpectedBox& box) { expected_.push_back({true, box, 0, nullptr}); }

void ModalScript::ExpectNoHelpBox() {
    ExpectBox({"", "HELP is not AVAILABLE see READ.ME!", 0, MB_OK | MB_INFORMATION | MB_MOVEABLE});
}

void ModalScript::ExpectDialog(ULONG id, std::function<void(HWND)> steps) {
    expected_.push_back({false, {}, id, std::move(steps)});
}

void ModalScript::CheckAllSeen() {
    for (const Expectation& e : expected_) {
        if (e.messageBox)
            ADD_FAILURE() << "expected message box never came: caption '" << e.box.caption << "' text '"
                          << e.box.text << "'";
        else
            ADD_FAILURE() << "expected dialog never came: " << e.dialogId;
    }
    expected_.clear();
}

ULONG ModalScript::onModal(const PmModalStart& start) {
    if (start.messageBox)
        seen_.push_back("box '" + start.caption + "'");
    else
        seen_.push_back("dialog " + std::to_string(start.id));

    // Kind plus caption or dialog id decides the match; a box's text, id and style are compared
    // further down, so a wrong text shows up as a difference, not as an unexpected box.
    if (expected_.empty() || expected_.front().messageBox != start.messageBox ||
        (start.messageBox && expected_.front().box.caption != start.caption) ||
        (!start.messageBox && expected_.front().dialogId != start.id)) {
        ADD_FAILURE() << "unexpected " << (start.messageBox ? "message box" : "dialog") << " id " << start.id
                      << ": caption '" << start.caption << "' text '" << start.text << "'";
        // The front entry stays queued, and the dialog is dismissed because no steps will run to
        // end it.
        if (!start.messageBox) WinDismissDlg(start.hwnd, DID_CANCEL);
        return MBID_OK;
    }
    Expectation e = std::move(expected_.front());
    // Removed before the steps run, since they may start another modal that re-enters onModal and
    // must meet the next entry.
    expected_.pop_front();
    if (!start.messageBox) {
        if (e.steps) e.steps(start.hwnd);
        return 0;
    }
    EXPECT_EQ(e.box.text, start.text) << "text of the box captioned '" << start.caption << "'";
    EXPECT_EQ(e.box.id, start.id) << "id of the box captioned '" << start.caption << "'";
    EXPECT_EQ(e.box.style, start.style) << "style of the box captioned '" << start.caption << "'";
    return e.box.answer;
}
