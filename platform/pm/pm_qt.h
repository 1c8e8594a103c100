// The Qt side of a window handle, for tests that drive the window layer with
// real input (QTest) and for other Qt-based parts of the platform layer.
// Nothing outside platform/ includes this header.
#pragma once
#include "pm.h"

class QWidget;

// The widget that shows hwnd (a frame, client, dialog, control or message
// box), or nullptr for no such window.
QWidget* PmWidget(HWND hwnd);
// The window a widget belongs to: the nearest widget, itself or a parent,
// that shows a window of the layer; 0 for none (for help on the focus).
HWND PmHandleOf(const QWidget* widget);
// The message box on top of the modal stack, or nullptr when none is up.
QWidget* PmActiveMessageBox();
