// Writes a report-shaped file for the editor benchmark: project blocks laid
// out as the summary writes them (LF CR, the 51-byte description field, CR
// NUL, then 70-byte NUL-padded interval and total lines) until the file
// reaches the asked size.  Usage: bench_make_epm_report OUT [BYTES=1048576]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT [BYTES]\n", argv[0]);
        return 2;
    }
    const size_t target = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1048576;
    const char* names[] = {"Audit",   "Quarterly review", "Client onboarding",         "Tax filing 1993",
                           "Payroll", "Internal tooling", "Board meeting preparation", "Travel"};
    std::string out;
    time_t t = 728550000;  // early 1993
    unsigned seed = 7;
    for (int project = 0; out.size() < target; ++project) {
        char field[51] = {};
        std::snprintf(field, sizeof field, "%s %d", names[project % 8], project + 1);
        out.append("\n\r", 2);
        out.append(field, sizeof field);
        out.append("\r\0", 2);
        double total = 0;
        const int intervals = 20 + project % 40;
        for (int i = 0; i < intervals; ++i) {
            seed = seed * 1103515245 + 12345;
            const int length = 600 + int(seed >> 16) % 14400;
            struct tm local;
            localtime_r(&t, &local);
            char stamp[32];
            asctime_r(&local, stamp);
            char line[70] = {};
            std::snprintf(line, sizeof line, "\n%s%7.2f Hours \n", stamp, length / 3600.0);
            out.append(line, sizeof line);
            total += length;
            t += length + 3600;
        }
        char line[70] = {};
        std::snprintf(line, sizeof line, "\n%7.2f Total Hours\n", total / 3600.0);
        out.append(line, sizeof line);
    }
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
