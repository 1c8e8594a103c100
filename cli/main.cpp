// vellmora's entry point: the whole program is RunVellmora, on the real
// streams and the real clock. Nothing escapes it as an exception: memory
// running out anywhere is one line and exit code 2, as any other failure to
// do the work.
#include <cstdio>
#include <exception>
#include <new>
#include "cli/cli.h"
#include "dos.h"

int main(int argc, char** argv) {
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    try {
        return RunVellmora(argc, argv, stdout, stderr, DosTimeNow());
    } catch (const std::bad_alloc&) {
        std::fflush(stdout);
        std::fputs("vellmora: out of memory: nothing more was done\n", stderr);
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "vellmora: %s: nothing more was done\n", e.what());
    }
    return CLI_FAILED;
}
