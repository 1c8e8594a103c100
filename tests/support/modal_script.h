// An ordered script of the modal windows a flow must open, played through the
// window layer's modal hook: "a message box captioned X: answer MBID_OK",
// "dialog 500 becomes active: run these steps". A modal that nobody expected
// fails the test with its caption and text (and is answered, so the flow
// goes on); expectations left over fail when the script is checked.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>
#include "pm.h"
#include "pm_test.h"

struct ExpectedBox {
    std::string caption;
    std::string text;
    ULONG id = 0;
    ULONG style = 0;
    ULONG answer = MBID_OK;
};

class ModalScript {
public:
    ModalScript();   // installs the hook
    ~ModalScript();  // removes it

    // A box whose caption, text, id and style must all match exactly.
    void ExpectBox(const ExpectedBox& box);
    // The start-up box of a program that finds no help library.
    void ExpectNoHelpBox();
    // A dialog from template id; steps run inside its modal loop.
    void ExpectDialog(ULONG id, std::function<void(HWND)> steps);

    // Fails for every expectation not yet met; clears them.
    void CheckAllSeen();
    // "box 'caption'" / "dialog 500" for everything seen, in order.
    const std::vector<std::string>& seen() const { return seen_; }

private:
    struct Expectation {
        bool messageBox;
        ExpectedBox box;
        ULONG dialogId;
        std::function<void(HWND)> steps;
    };
    ULONG onModal(const PmModalStart& start);

    std::deque<Expectation> expected_;
    std::vector<std::string> seen_;
};
