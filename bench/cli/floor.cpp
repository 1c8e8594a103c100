// The floor of vellmora's CSV export: reads client.pro and client.prd whole
// and, for each stop event, converts its time and the preceding start's time
// to local time and prints both and the hours, one line each, with the same
// formatting code vellmora uses, and nothing else (no pairing by project,
// no options, no snapshot check). Its whole-process time is what any
// implementation must pay.
//   bench_cli_floor DIR
#include <fcntl.h>
#include <unistd.h>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>
#include "cli/common/times.h"

static std::vector<uint8_t> readAll(const std::string& path) {
    std::vector<uint8_t> b;
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return b;
    uint8_t buf[1 << 16];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) b.insert(b.end(), buf, buf + n);
    close(fd);
    return b;
}

static uint32_t u32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    static char out[1 << 16];
    std::setvbuf(stdout, out, _IOFBF, sizeof out);
    tzset();
    std::string dir = argv[1];
    std::vector<uint8_t> pro = readAll(dir + "/client.pro"), prd = readAll(dir + "/client.prd");
    int32_t start = 0;
    char line[128];
    for (size_t off = 0; prd.size() - off >= 16;) {
        uint32_t length = u32(&prd[off]);
        if (length < 12 || length > prd.size() - off) break;
        int32_t t = int32_t(u32(&prd[off + 8]));
        if (u32(&prd[off + 4]) != 0) {
            start = t;
        } else {
            char* p = line;
            p += FormatIsoTime(p, start);
            *p++ = ',';
            p += FormatIsoTime(p, t);
            int64_t s = int64_t(t) - start;
            p += std::snprintf(p, 64, ",%" PRId64 ",%.2f\r\n", s, double(s) / 3600.0);
            std::fwrite(line, 1, size_t(p - line), stdout);
        }
        off += length;
    }
    return pro.empty() ? 1 : 0;
}
