// In-process runs of vellmora for tests, through memory streams.
#include "tests/support/cli_support.h"
#include <cstdio>
#include <cstdlib>
#include "cli/cli.h"

namespace {
// Runs the command against two memory streams and hands back its exit code and captured text.
// RunCli builds argv, makes the call and closes both streams; only then does drain copy each
// buffer and free it.
std::string drain(char* data, size_t size) {
    std::string s(data ? data : "", size);
    std::free(data);
    return s;
}
}  // namespace

CliRun RunCli(const std::vector<std::string>& args, int64_t now) {
    std::vector<std::string> all = {"vellmora"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    char *outData = nullptr, *errData = nullptr;
    size_t outSize = 0, errSize = 0;
    FILE* out = open_memstream(&outData, &outSize);
    FILE* err = open_memstream(&errData, &errSize);
    CliRun r;
    r.code = RunVellmora(int(all.size()), argv.data(), out, err, now);
    // Closing flushes the stream and settles its buffer pointer and size; draining earlier could
    // miss output.
    std::fclose(out);
    std::fclose(err);
    r.out = drain(outData, outSize);
    r.err = drain(errData, errSize);
    return r;
}
