// vellmora's entry point: the whole program is RunVellmora, on the real
// streams and the real clock.
#include <cstdio>
#include "cli/cli.h"
#include "dos.h"

int main(int argc, char** argv) {
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    return RunVellmora(argc, argv, stdout, stderr, DosTimeNow());
}
