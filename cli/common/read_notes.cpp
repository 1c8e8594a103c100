// The reading commands' lines about their snapshot.
#include "cli/common/read_notes.h"
#include <cinttypes>

// Puts the state of a snapshot, and of the walks over its files, into words. A journal note is
// said without failing the command; only a snapshot that cannot be taken does that.
bool TakeCliSnapshot(const CliContext& ctx, Snapshot& s) {
    std::string error;
    if (TakeSnapshot(ctx.dir, s, error)) {
        if (!s.journalNote.empty()) CliError(ctx, s.journalNote);
        return true;
    }
    CliError(ctx, error);
    return false;
}

// Begins with "; " so that it can be appended to a line, and is empty once the files settled.
std::string UnsettledNote(const Snapshot& s) {
    return s.unsettled ? "; the files did not settle (" + std::to_string(SNAPSHOT_TRIES) + " tries)" : "";
}

void ReportLogDamage(const CliContext& ctx, const Snapshot& s, const LogWalkResult& w) {
    if (w.end == LOG_END) return;
    CliError(ctx, s.prdPath + ": " + (w.end == LOG_READ_ERROR ? "could not be read" : "damaged") +
                      " at byte " + std::to_string(w.offset) +
                      "; what follows was not read (see vellmora check)");
}

// Goes to the stream given, so the output itself can carry the warning.
void PrintLogIncomplete(FILE* f, const LogWalkResult& w) {
    std::fprintf(f,
                 "\nIncomplete: the log could not be read past byte %" PRIu32 " of its %" PRIu32
                 " bytes; what follows is missing (see vellmora check)\n",
                 w.offset, w.size);
}

// True means damage was found, the reverse of TakeCliSnapshot's result.
bool ReportCorrectionsDamage(const CliContext& ctx, const Snapshot& s, const CorrectionFile& f) {
    if (f.end == CF_END) return false;
    CliError(ctx, s.prcPath + ": damaged at byte " + std::to_string(f.endOffset) +
                      "; the corrections that follow were not read (see vellmora check)");
    return true;
}
