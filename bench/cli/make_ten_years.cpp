// Writes the ten-year fixture of vellmora's benchmark: PROJECTS projects
// (two of them running at the end) and, for every weekday of YEARS years from
// Monday 2016-01-04, ten to thirteen intervals of 10 to 55 minutes between
// 07:00 and about 19:00 UTC, one project at a time: about 30,000 intervals.
// Beside client.pro and client.prd it writes timew.txt, one interval a line
// ("20160104T070000Z - 20160104T074500Z project_7"), for loading timewarrior,
// and timew.json, the same intervals as `timew export` writes them, each
// tagged with its project's description (UTF-8), for vellmora import.
//   bench_make_ten_years DIR [YEARS=10] [PROJECTS=40]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>
#include "tests/support/fixture_bytes.h"
#include "tests/support/temp_dir.h"

static uint32_t state = 20160104;
static uint32_t draw(uint32_t n) {  // 0 .. n-1, a fixed sequence
    state = state * 1103515245u + 12345u;
    return ((state >> 16) & 0x7FFF) % n;
}

static std::string timewTime(int64_t t) {
    time_t tt = time_t(t);
    struct tm tm;
    gmtime_r(&tt, &tm);
    char b[32];
    std::strftime(b, sizeof b, "%Y%m%dT%H%M%SZ", &tm);
    return b;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DIR [YEARS] [PROJECTS]\n", argv[0]);
        return 2;
    }
    std::string dir = argv[1];
    int years = argc > 2 ? std::atoi(argv[2]) : 10;
    uint32_t projects = argc > 3 ? uint32_t(std::atoi(argv[3])) : 40;
    if (years <= 0 || projects < 2 || projects > 32768) return 2;

    Bytes pro;
    std::vector<std::string> tags;  // each project's description, UTF-8 and JSON-quoted
    for (uint32_t p = 0; p < projects; p++) {
        char text[51] = {};
        // Some descriptions carry Latin-1 letters and a comma, as real ones do.
        std::snprintf(text, sizeof text, p % 5 == 0 ? "Kunde %02u, \xC4nderungen" : "Client %02u maintenance",
                      p);
        std::string tag = "\"";
        for (const char* c = text; *c; c++) {
            unsigned char b = static_cast<unsigned char>(*c);
            if (b < 0x80) {
                tag += char(b);
            } else {
                tag += char(0xC0 | (b >> 6));
                tag += char(0x80 | (b & 0x3F));
            }
        }
        tags.push_back(tag + "\"");
        bool running = p >= projects - 2;  // the last two run
        pro = std::move(pro) + ProjectBytes(text, running ? 1 : 0, 1000 + p * 7);
    }

    Bytes prd;
    std::string timew, timewJson = "[\n";
    const int64_t monday = 1451865600;  // 2016-01-04 00:00 UTC
    int64_t days = int64_t(years) * 365 + years / 4;
    long intervals = 0;
    for (int64_t d = 0; d < days; d++) {
        if (d % 7 >= 5) continue;  // weekends off
        int64_t t = monday + d * 86400 + 7 * 3600 + draw(30) * 60;
        uint32_t n = 10 + draw(4);
        for (uint32_t k = 0; k < n; k++) {
            uint32_t p = draw(projects - 2);
            uint32_t id = 1000 + p * 7;
            int64_t stop = t + 600 + draw(46) * 60 + draw(60);
            prd = std::move(prd) + StartEventBytes(int32_t(t), id) + StopEventBytes(int32_t(stop), {id});
            timew += timewTime(t) + " - " + timewTime(stop) + " project_" + std::to_string(p) + "\n";
            intervals++;
            timewJson += std::string(intervals > 1 ? ",\n" : "") + "{\"id\":" + std::to_string(intervals) +
                         ",\"start\":\"" + timewTime(t) + "\",\"end\":\"" + timewTime(stop) + "\",\"tags\":[" +
                         tags[p] + "]}";
            t = stop + draw(15) * 60;
        }
    }
    // The two running projects, started on the last day.
    int64_t last = monday + days * 86400 + 8 * 3600;
    for (uint32_t p = projects - 2; p < projects; p++)
        prd = std::move(prd) + StartEventBytes(int32_t(last + p), 1000 + p * 7);
    if (!WriteFileBytes(dir + "/client.pro", pro) || !WriteFileBytes(dir + "/client.prd", prd) ||
        !WriteTextFile(dir + "/timew.txt", timew) || !WriteTextFile(dir + "/timew.json", timewJson + "\n]\n"))
        return 1;
    std::printf("%u projects, %ld intervals, log %zu bytes\n", projects, intervals, prd.size());
    return 0;
}
