// Fuzz target: client.prc decoded and laid over a time log, then every check
// run on what came out. Of the shared split, the first part is client.prc and
// the rest the log; a picks a moment, b an interval and a project. Whatever
// the files hold: nothing is read outside them; every record the decoder
// takes whole encodes back to its own bytes; the corrected intervals are
// sorted by start, each added or changed closed one ends after it starts,
// and every handle finds its interval; the overlay laid over the bytes in
// place is the one laid over the decoded records; each check and text ends.
#include <string>
#include "core/bytes.h"
#include "core/correction_checks.h"
#include "core/correction_text.h"
#include "tests/fuzz/fuzz_files.h"

namespace {
constexpr int32_t NOW = 1000000000;

void checkDecoded(const Bytes& prc, const CorrectionFile& f) {
    uint32_t next = 0, unknown = 0, malformed = 0;
    for (const Correction& c : f.records) {
        FUZZ_CHECK(c.offset == next);
        const uint32_t length = GetU32(prc.data() + c.offset);
        next += length;
        FUZZ_CHECK(length >= CORRECTION_HEADER_SIZE && next <= prc.size());
        unknown += c.status == CS_UNKNOWN_KIND;
        malformed += c.status == CS_MALFORMED;
        if (c.status != CS_OK) continue;
        std::vector<uint8_t> again;
        AppendCorrection(again, c);
        FUZZ_CHECK(again == Bytes(prc.begin() + c.offset, prc.begin() + next));
    }
    FUZZ_CHECK(f.endOffset == next && unknown == f.unknown && malformed == f.malformed);
    FUZZ_CHECK((f.end == CF_END) == (next == prc.size()));
}

void checkCorrected(const Corrected& c, const CorrectionFile& f) {
    FUZZ_CHECK(c.undoneBy.size() == f.records.size());
    for (size_t i = 0; i < c.intervals.size(); i++) {
        const CorrectedInterval& e = c.intervals[i];
        if (i > 0) FUZZ_CHECK(c.intervals[i - 1].start <= e.start);
        if ((e.added || e.changed) && !e.running) FUZZ_CHECK(e.stop > e.start);
        FUZZ_CHECK(FindHandle(c, HandleOf(c, i)) == int64_t(i));
    }
    for (size_t i = 1; i < c.problems.size(); i++) FUZZ_CHECK(c.problems[i - 1].serial <= c.problems[i].serial);
    for (const CorrectionProblem& p : c.problems) FUZZ_CHECK(!CorrectionProblemText(p, f.records).empty());
    const uint32_t undo = NextUndo(c, f.records);
    FUZZ_CHECK(undo <= f.records.size());
}

// Two overlays of the same files agree entry by entry, notes and problems too.
void checkSame(const Corrected& x, const Corrected& y) {
    FUZZ_CHECK(x.intervals.size() == y.intervals.size() && x.undoneBy == y.undoneBy);
    for (size_t i = 0; i < x.intervals.size(); i++) {
        const CorrectedInterval &a = x.intervals[i], &b = y.intervals[i];
        FUZZ_CHECK(a.name == b.name && a.projectId == b.projectId && a.start == b.start && a.stop == b.stop);
        FUZZ_CHECK(a.running == b.running && a.added == b.added && a.changed == b.changed);
        FUZZ_CHECK(NoteOf(x, a) == NoteOf(y, b));
    }
    FUZZ_CHECK(x.problems.size() == y.problems.size());
    for (size_t i = 0; i < x.problems.size(); i++)
        FUZZ_CHECK(x.problems[i].serial == y.problems[i].serial && x.problems[i].kind == y.problems[i].kind);
}

void checkChecks(const Corrected& c, uint32_t a, uint32_t b) {
    const int32_t when = NOW - int32_t(a % 100000) + 50;
    const int64_t index = c.intervals.empty() ? -1 : int64_t(b % c.intervals.size());
    const uint32_t project = index >= 0 ? c.intervals[size_t(index)].projectId : b;
    const std::string note(b % 7, 'n');
    CorrectionCheck add = CheckAdd(c, project, true, when - int32_t(b % 5000), when, note, NOW);
    FUZZ_CHECK((add.refusal == CX_OK) == CorrectionRefusalText(add, "").empty());
    Correction change;
    change.kind = CK_CHANGE;
    change.fields = b >> 29;
    change.from = when - 600;
    change.to = when;
    change.projectId = a;
    CorrectionCheck moved = CheckChange(c, index, change, a & 1, NOW);
    FUZZ_CHECK((moved.refusal == CX_OK) == CorrectionRefusalText(moved, "").empty());
    CorrectionCheck removed = CheckRemove(c, index);
    FUZZ_CHECK((removed.refusal == CX_OK) == CorrectionRefusalText(removed, "x").empty());
    TimerOpResult r = CheckTimerMoment(c, {project, a}, when, NOW);
    FUZZ_CHECK(r.error == TOP_OK || r.error == TOP_BAD_TIME);
    FUZZ_CHECK(FindCovering(c, project, when) >= -1 && FindRunning(c, project) >= -1);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in = SplitFuzzInput(data, size);
    CorrectionFile f = DecodeCorrections(in.pro.data(), uint32_t(in.pro.size()));
    checkDecoded(in.pro, f);
    const std::vector<LogInterval> raw = LogIntervalsIn(in.prd.data(), uint32_t(in.prd.size()));
    Corrected c = ApplyCorrections(raw, f.records);
    checkCorrected(c, f);
    checkSame(c, ApplyOverlay(raw, in.pro.data(), uint32_t(in.pro.size())));
    checkChecks(c, in.a, in.b);
    return 0;
}
