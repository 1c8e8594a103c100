// What vellmora import reads: the intervals of another tracker's export
// (Timewarrior, Watson), or of vellmora's own CSV or JSON report, each with
// its project's text as UTF-8 and the line of the input it came from. The
// readers (import_parse.h) only read; every judgement on the intervals is
// the command's.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

enum ImportFormat { IMPORT_GUESS, IMPORT_TIMEW, IMPORT_WATSON, IMPORT_CSV, IMPORT_JSON };

// "timew", "watson", "csv", "json" ("" for IMPORT_GUESS).
const char* ImportFormatName(ImportFormat f);

struct ImportInterval {
    int64_t start = 0, stop = 0;  // seconds since 1970 UTC; stop is 0 when open
    uint32_t project = 0;         // index into ImportInput::projects
    uint32_t line = 0;            // of the input, 1-based: where the interval begins
    bool open = false;            // no end (a running interval of the other tracker)
    std::string note;             // UTF-8 as the input has it; "" for none
};

struct ImportInput {
    ImportFormat format = IMPORT_GUESS;     // the format read (the guess, when none was given)
    std::vector<std::string> projects;      // UTF-8, distinct, in order of first appearance
    std::vector<uint32_t> projectLines;     // the line where each project appears first
    std::vector<ImportInterval> intervals;  // in input order
    std::unordered_map<std::string, uint32_t> projectIndex;  // text -> index into projects
};

// A fault of the input that stops the import: where, and what.
struct ImportProblem {
    uint32_t line = 0;
    std::string text;
};

// The project index of text in in, added when new.
uint32_t ImportProjectIndex(ImportInput& in, const std::string& text, uint32_t line);

// Moments of the inputs. ISO 8601 in its extended form (2026-03-27T10:00:00,
// seconds and a fraction optional, a blank allowed for the T) or its basic
// form (20260327T100000), then Z, an offset (+01:00, +0100, +01) or nothing
// for local time (as TZ has it). A fraction is dropped. False when text is
// no such moment; the moment may lie outside the log's 32-bit range.
bool ParseImportMoment(const std::string& text, int64_t& t);
