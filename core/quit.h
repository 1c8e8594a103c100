// How core asks the program to end: through a function the caller hands over.
// The window mode hands its RequestQuit; tests hand their own. With none set,
// a quit request does nothing.
#pragma once

typedef void (*QuitFunction)();
void SetQuitFunction(QuitFunction fn);
void CoreRequestQuit();
