/*
 * Words each correction record as one phrase and writes it as a text line, a CSV row or a JSON
 * object. WriteLogChanges goes through file.records once, and a record's serial is its index plus
 * one. That serial is the link between the records, the undo list and the problems in c, so c must
 * have been worked out from this same file. lcWhat builds the phrase, with lcTarget naming the
 * interval a record acts on, and lcProblem looks up why a record was not applied.
 */
#include "cli/log/log_changes.h"
#include <nlohmann/json.hpp>
#include "cli/common/text.h"
#include "cli/common/times.h"
#include "codepage.h"
#include "core/correction_text.h"

namespace {

// Takes the length from the formatter's return value, so the buffer needs no terminator.
std::string lcText(int64_t t) {
    char b[TEXT_TIME_SIZE];
    return std::string(b, FormatTextTime(b, t));
}

const char* lcKind(const Correction& r) {
    // The status is tested before the kind, so a record marked unknown is never named by its
    // number; the return after the switch catches kinds without a case.
    if (r.status == CS_UNKNOWN_KIND) return "unknown";
    switch (r.kind) {
    case CK_NOTE:
        return "note";
    case CK_ADD:
        return "add";
    case CK_CHANGE:
        return "change";
    case CK_REMOVE:
        return "remove";
    case CK_UNDO:
        return "undo";
    }
    return "unknown";
}

std::string lcTarget(const Correction& r, const LogNames& names) {
    // An interval that a correction added is named by that record's serial; one with any other
    // target is named by its project and start.
    if (r.target.by == BY_ADDED) return "the interval added by #" + std::to_string(r.target.ref);
    return "the interval of " + LogProjectText(names, r.target.project) + " started " +
           lcText(r.target.start);
}

std::string lcQuoted(const std::string& note) { return "\"" + note + "\""; }

std::string lcWhat(const Correction& r, const LogNames& names) {
    // Both status checks come before the switch because the cases read fields that are not to be
    // relied on in such a record.
    if (r.status == CS_UNKNOWN_KIND)
        return "a record of kind " + std::to_string(r.kind) + " this program does not know, passed over";
    if (r.status == CS_MALFORMED)
        return "a " + std::string(lcKind(r)) + " record whose size or fields do not fit, passed over";
    switch (r.kind) {
    case CK_NOTE:
        return r.note.empty() ? "note of " + lcTarget(r, names) + " cleared"
                              : "note of " + lcTarget(r, names) + " set to " + lcQuoted(r.note);
    case CK_ADD:
        return "added " + LogProjectText(names, r.projectId) + " from " + lcText(r.from) + " to " +
               lcText(r.to) + (r.note.empty() ? "" : ", note " + lcQuoted(r.note));
    case CK_CHANGE: {
        std::string what = "changed " + lcTarget(r, names) + ":";
        const char* sep = " ";
        // sep is a space until a field has been written and a comma after that: a new start and a
        // new project read "changed ...: start to X, project to Y". The comma operator keeps the
        // change of sep under the same if, and the std::string is needed because two char pointers
        // cannot be added.
        if (r.fields & CHANGE_FROM) what += sep + std::string("start to ") + lcText(r.from), sep = ", ";
        if (r.fields & CHANGE_TO) what += sep + std::string("stop to ") + lcText(r.to), sep = ", ";
        if (r.fields & CHANGE_PROJECT)
            what += sep + std::string("project to ") + LogProjectText(names, r.projectId);
        return what;
    }
    case CK_REMOVE:
        return "removed " + lcTarget(r, names);
    case CK_UNDO:
        return "undid #" + std::to_string(r.undoes);
    }
    return "";
}

// The problem's line for serial, "" when it applied.
std::string lcProblem(const Corrected& c, const CorrectionFile& file, uint32_t serial) {
    // The first problem with this serial wins; a record that had several would show just that one.
    for (const CorrectionProblem& p : c.problems)
        if (p.serial == serial) return CorrectionProblemText(p, file.records);
    return "";
}

}  // namespace

void WriteLogChanges(FILE* f, LogFormat format, const Corrected& c, const CorrectionFile& file,
                     const LogNames& names) {
    using ojson = nlohmann::ordered_json;
    if (format == LOG_CSV) std::fputs("serial,made,kind,what,undone_by,problem\r\n", f);
    if (format == LOG_JSON) std::fputc('[', f);
    if (format == LOG_TEXT && file.records.empty()) std::fputs("No corrections.\n", f);
    // Digits of the highest serial plus one for the '#': 120 records give 4, so "#7" is padded to
    // line up with "#120".
    const int width = int(std::to_string(file.records.size()).size()) + 1;
    for (size_t k = 0; k < file.records.size(); k++) {
        const Correction& r = file.records[k];
        const uint32_t serial = uint32_t(k + 1);
        // The list may be shorter than the records. Serials start at 1, which leaves 0 free to
        // mean not undone.
        const uint32_t undoneBy = k < c.undoneBy.size() ? c.undoneBy[k] : 0;
        const std::string what = lcWhat(r, names), problem = lcProblem(c, file, serial);
        char made[ISO_TIME_SIZE];
        FormatIsoTime(made, r.made);
        if (format == LOG_TEXT) {
            std::string ref = "#" + std::to_string(serial);
            std::fprintf(f, "%*s  %s  %s%s\n", width, ref.c_str(), lcText(r.made).c_str(), what.c_str(),
                         undoneBy ? ("  (undone by #" + std::to_string(undoneBy) + ")").c_str() : "");
            // The empty string padded to width puts the reason under the text of its record, not
            // under its number.
            if (!problem.empty()) std::fprintf(f, "%*s  not applied: %s\n", width, "", problem.c_str());
        } else if (format == LOG_CSV) {
            // The numbers, time and kind word go out bare; what and problem can hold user text
            // with commas or quotes, so they pass through CsvField.
            std::string line = std::to_string(serial) + "," + std::string(made, ISO_TIME_SIZE) + "," +
                               lcKind(r) + "," + CsvField(what) + "," +
                               (undoneBy ? std::to_string(undoneBy) : "") + "," + CsvField(problem) + "\r\n";
            std::fwrite(line.data(), 1, line.size(), f);
        } else {
            // The ordered type keeps the keys as listed here. dump throws on text that is not
            // UTF-8, so what and problem must already be UTF-8.
            ojson e = {{"serial", serial},
                       {"made", std::string(made, ISO_TIME_SIZE)},
                       {"kind", lcKind(r)},
                       {"what", what},
                       {"undone_by", undoneBy ? ojson(undoneBy) : ojson(nullptr)},
                       {"problem", problem.empty() ? ojson(nullptr) : ojson(problem)}};
            // The comma is written before every element but the first, so none trails at the end.
            std::fprintf(f, "%s\n%s", k ? "," : "", e.dump().c_str());
        }
    }
    // With no records this closes the bracket on the same line, giving "[]".
    if (format == LOG_JSON) std::fputs(file.records.empty() ? "]\n" : "\n]\n", f);
}
