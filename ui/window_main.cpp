// The window program vellmora-window: client.exe hands over to it with execv
// for the window mode, so it runs as the same process with client.exe's
// argv. It puts SIGCHLD back to its default first (children are waited for).
#include "dos.h"
#include "ui/startup.h"

int main(int, char**) {
    DosResetChildSignal();
    return RunWindowMode();
}
