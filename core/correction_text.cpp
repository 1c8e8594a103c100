// Refusal texts of the corrections, shared by vellmora and the window.
#include "core/correction_text.h"
#include "core/timer_op_text.h"

// Turns refusal codes and overlay problems into wording for people and into short error names. The
// check's result carries the numbers (times, ids, handles), and the refusal decides which of them
// are quoted, so a field matters only for the refusals that print it. Nothing here reads files or
// changes state. The switches have no default, and a value outside their cases gets the general
// answer after them.
static std::string ctProject(const std::string& name, uint32_t id) {
    // An empty name with id 7 gives "the project (id 7)"; the id is always shown, as names may
    // repeat.
    return (name.empty() ? std::string("the project") : name) + " (id " + std::to_string(id) + ")";
}

static std::string ctSpan(int32_t from, int32_t to) {
    return TimerOpTimeText(from) + " to " + TimerOpTimeText(to);
}

const char* CorrectionRefusalName(CorrectionRefusal refusal) {
    switch (refusal) {
    case CX_OK:
        return "";
    case CX_NO_SUCH_INTERVAL:
        return "NoSuchInterval";
    case CX_NO_SUCH_PROJECT:
        return "NoSuchProject";
    case CX_BAD_NOTE:
        return "BadNote";
    case CX_NOT_AFTER:
    case CX_FUTURE:
        // Two refusals share this name, as the two overlaps do below: a caller that must tell them
        // apart needs the refusal itself or its text.
        return "BadTime";
    case CX_OVERLAP:
    case CX_RUNNING_OVERLAP:
        return "Overlap";
    case CX_RUNNING:
        return "Running";
    case CX_NO_CHANGE:
        return "NoChange";
    case CX_NOTHING_TO_UNDO:
        return "NothingToUndo";
    }
    return "BadTime";
}

std::string CorrectionRefusalText(const CorrectionCheck& r, const std::string& name) {
    const std::string project = ctProject(name, r.projectId);
    switch (r.refusal) {
    case CX_OK:
        return "";
    case CX_NO_SUCH_INTERVAL:
        return "no interval has that reference";
    case CX_NO_SUCH_PROJECT:
        return "no project has the id " + std::to_string(r.projectId);
    case CX_BAD_NOTE:
        // Any note fault other than these two gets the control character wording, so a new kind of
        // fault needs its own branch here.
        return r.noteFault == NOTE_TOO_LONG   ? "a note has at most 500 characters"
               : r.noteFault == NOTE_NOT_UTF8 ? "a note is UTF-8 text"
                                              : "a note is one line without control characters";
    case CX_NOT_AFTER:
        return "the end " + TimerOpTimeText(r.to) + " must lie after the start " + TimerOpTimeText(r.from);
    case CX_FUTURE:
        // A running interval has no end to quote, so only its start is given. The parentheses
        // matter: without them the tail would join the second branch alone.
        return (r.running ? "the start " + TimerOpTimeText(r.from) : ctSpan(r.from, r.to)) +
               " lies in the future (now is " + TimerOpTimeText(r.now) + ")";
    case CX_OVERLAP:
        // The interval in the way is quoted with both edges, so this refusal is for a closed one;
        // a running one takes the next case.
        return (r.running ? "from " + TimerOpTimeText(r.from) : ctSpan(r.from, r.to)) + " overlaps @" +
               std::to_string(r.otherHandle) + " of " + project + ", " + ctSpan(r.other.start, r.other.stop);
    case CX_RUNNING_OVERLAP:
        return project + " runs since " + TimerOpTimeText(r.other.start) + " (@" +
               std::to_string(r.otherHandle) + "): an interval of it must end by then";
    case CX_RUNNING:
        // Quotes handle, the interval acted on, where the overlap cases quote otherHandle, the one
        // in the way.
        return "@" + std::to_string(r.handle) + " of " + project +
               " is running: only its start may change (stop it first)";
    case CX_NO_CHANGE:
        return "a change needs a new start, end or project";
    case CX_NOTHING_TO_UNDO:
        return "there is no correction left to undo";
    }
    return "the correction was refused";
}

std::string CorrectionProblemText(const CorrectionProblem& p, const std::vector<Correction>& corrections) {
    std::string head = "correction " + std::to_string(p.serial);
    // Serials count from 1, so serial 3 reads corrections[2]. Serial 0 or one past the list gets
    // no offset, which also keeps the index in range.
    if (p.serial >= 1 && p.serial <= corrections.size())
        head += " (offset " + std::to_string(corrections[p.serial - 1].offset) + ")";
    switch (p.kind) {
    case CP_NOT_FOUND:
        return head + " names an interval that is not in the log nor added: not applied";
    case CP_REMOVED:
        return head + " names an interval removed before it: not applied";
    case CP_RUNNING:
        return head + " changes the end or project of a running interval, or removes it: not applied";
    case CP_BACKWARDS:
        return head + " would make an interval end at or before its start: not applied";
    case CP_BAD_UNDO:
        return head + " undoes no earlier correction that is not undone yet: not applied";
    }
    // A kind without a case still names the correction and says that it had no effect.
    return head + ": not applied";
}
