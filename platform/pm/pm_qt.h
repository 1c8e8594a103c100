// The Qt side of a window handle, for tests that drive the window layer with
// real input (QTest) and for other Qt-based parts of the platform layer.
// Nothing outside platform/ includes this header.
#pragma once
#include "pm.h"

class QWidget;

// The widget that shows hwnd (a frame, client, dialog, control or message
// box), or nullptr for no such window.
QWidget* PmWidget(HWND hwnd);
// The message box on top of the modal stack, or nullptr when none is up.
QWidget* PmActiveMessageBox();
