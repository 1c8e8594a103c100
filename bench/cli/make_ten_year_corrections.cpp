// Writes client.prc beside the ten-year fixture's log in DIR: the 10,000
// corrections of bench/support/ten_year_corrections.h.
//   bench_make_ten_year_corrections DIR
#include <cstdio>
#include <string>
#include "bench/support/ten_year_corrections.h"
#include "tests/support/temp_dir.h"

// Derives the corrections from the intervals of the log itself, so client.prd must be in DIR
// beforehand; exits 2 on wrong usage, 1 when the log is empty or the write fails.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: bench_make_ten_year_corrections DIR\n", stderr);
        return 2;
    }
    const std::string dir = argv[1];
    const Bytes log = ReadFileBytes(dir + "/client.prd");
    const std::vector<uint8_t> prc = MakeCorrections(LogIntervalsIn(log.data(), uint32_t(log.size())));
    // The log is tested first: when it is empty, the write is skipped and a client.prc already in
    // DIR stays untouched.
    if (log.empty() || !WriteFileBytes(dir + "/client.prc", Bytes(prc.begin(), prc.end()))) {
        std::fprintf(stderr, "%s: cannot make client.prc\n", dir.c_str());
        return 1;
    }
    std::printf("%s/client.prc: %zu bytes\n", dir.c_str(), prc.size());
    return 0;
}
