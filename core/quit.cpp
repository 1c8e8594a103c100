// The quit function core calls when an operation ends the program.
#include "core/quit.h"

static QuitFunction quitFunction = nullptr;

void SetQuitFunction(QuitFunction fn) { quitFunction = fn; }

void CoreRequestQuit() {
    if (quitFunction) quitFunction();
}
