// billing.ini beside client.pro (billing_file.h).
#include "cli/common/billing_file.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

// Swaps the file name at the end of the project file's path for billing.ini, then reads that file
// whole before parsing it, so that a caller can also have the very bytes its settings came from.
std::string BillingIniPathBeside(const std::string& proPath) {
    const size_t slash = proPath.rfind('/');
    return slash == std::string::npos ? "billing.ini" : proPath.substr(0, slash + 1) + "billing.ini";
}

bool ReadCliBilling(const CliContext& ctx, const std::string& path, BillingSettings& out, std::string* text,
                    bool* there) {
    std::string bytes;
    if (there) *there = false;
    FILE* f = std::fopen(path.c_str(), "rb");
    // A missing file goes on to the same parse with empty bytes; any other failed open, such as a
    // denied permission, ends here.
    if (!f && errno != ENOENT) {
        CliError(ctx, path + ": " + std::strerror(errno));
        return false;
    }
    if (f) {
        char buffer[8192];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
        // Taken before fclose, which may change errno.
        const int err = errno;
        const bool failed = std::ferror(f) != 0;
        std::fclose(f);
        if (failed) {
            CliError(ctx, path + ": " + std::strerror(err));
            return false;
        }
        if (there) *there = true;
    }
    std::vector<BillingProblem> problems;
    const bool good = ParseBillingIni(bytes, &out, &problems);
    for (const BillingProblem& p : problems) CliError(ctx, BillingProblemText(p));
    if (text) *text = std::move(bytes);
    return good;
}
