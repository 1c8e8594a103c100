// Driving the controls of a dialog in ui flows and in the window layer's
// tests: find an item, fill a list, read its entries and selection, act on
// the controls and on a message box shown for real with real input (click,
// double-click, keys, typing) through the window layer. Steps of a modal
// script call Settle() to let the dialog handle what the input posted.
#pragma once
#include <string>
#include <vector>
#include "pm.h"
#include "pm_test.h"

// The control id of dlg; fails the test when there is none.
HWND DialogItem(HWND dlg, ULONG id);

// List boxes.
void FillList(HWND dlg, ULONG id, const std::vector<std::string>& texts);
std::vector<std::string> ListItems(HWND dlg, ULONG id);
// The selected entries, in list order (LM_QUERYSELECTION from LIT_FIRST on).
// A walk that does not move forward ends with the index it repeated, so that
// a comparison with the expected selection fails.
std::vector<int> ListSelection(HWND dlg, ULONG id);
void ClickListItem(HWND dlg, ULONG id, int index);
void DoubleClickListItem(HWND dlg, ULONG id, int index);

// Buttons, check boxes and radio buttons.
void ClickButton(HWND dlg, ULONG id);
// Whether BM_QUERYCHECK answers 1; any answer but 0 or 1 fails the test.
bool IsChecked(HWND dlg, ULONG id);

// Keys and text.
void PressKey(HWND dlg, ULONG id, PmKey key);  // on the control (it takes the focus first)
void PressKeyOnFocus(PmKey key);               // on whatever holds the focus
void TypeText(HWND dlg, ULONG id, const std::string& text);
std::string ItemText(HWND dlg, ULONG id);
// Whether control id of dlg holds the keyboard focus.
bool HasFocus(HWND dlg, ULONG id);

// A message box shown for real (the modal hook answered 0 for it): a click on
// its button with this text, or a key pressed on the box. Either fails the
// test when no box is up; the click also when the box has no such button or
// it cannot be clicked.
void ClickBoxButton(const char* text);
void PressBoxKey(PmKey key);

// Dispatches what is queued now (the WM_CONTROL and WM_COMMAND that input
// posted) and what that posts in turn, inside the running modal loop. A
// WM_QUIT taken meanwhile is posted again. Returns whether dlg still exists.
bool Settle(HWND dlg);
