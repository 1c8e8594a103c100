// The checks of a correction before it is written, as pure functions over the
// corrected intervals (ApplyCorrections) and the moment now: what the
// commands and the session bus refuse. Also the corrected bound of a timer
// operation's given moment. Nothing here reads or writes a file; a project
// id's existence is the caller's to look up in the project file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "core/corrected_intervals.h"
#include "core/note_text.h"
#include "core/timer_ops.h"

enum CorrectionRefusal {
    CX_OK = 0,
    CX_NO_SUCH_INTERVAL,  // the handle or moment names no interval
    CX_NO_SUCH_PROJECT,   // add or change of project: no record has the id
    CX_BAD_NOTE,          // the text fails CheckNoteText (noteFault says how)
    CX_NOT_AFTER,         // TO is not after FROM
    CX_FUTURE,            // the interval would lie partly in the future
    CX_OVERLAP,           // it would overlap a closed interval of its project (touching is fine)
    CX_RUNNING_OVERLAP,   // it would reach past the open start of its project's running interval
    CX_RUNNING,           // an end, a project or a removal of a running interval
    CX_NO_CHANGE,         // a change that names no new start, end or project
    CX_NOTHING_TO_UNDO,   // every correction is undone already (NextUndo gave 0)
};

struct CorrectionCheck {
    CorrectionRefusal refusal = CX_OK;
    NoteFault noteFault = NOTE_OK;  // CX_BAD_NOTE
    uint32_t handle = 0;            // the interval changed or removed (0 for an add)
    uint32_t projectId = 0;         // the project the interval belongs, or would belong, to
    int32_t from = 0, to = 0;       // the interval as it would be (to unused while running)
    bool running = false;
    int32_t now = 0;
    CorrectedInterval other;  // CX_OVERLAP, CX_RUNNING_OVERLAP: the interval in the way
    uint32_t otherHandle = 0;
};

// A note on any interval, the running one too.
CorrectionCheck CheckNote(const std::string& text);
// A closed interval of projectId from..to, with its note (may be empty).
CorrectionCheck CheckAdd(const Corrected& c, uint32_t projectId, bool projectKnown, int32_t from, int32_t to,
                         const std::string& note, int32_t now);
// The change (its fields, from, to and projectId) of intervals[index]; index
// -1 for none found. projectKnown tells whether the new project exists.
CorrectionCheck CheckChange(const Corrected& c, int64_t index, const Correction& change, bool projectKnown,
                            int32_t now);
// The removal of intervals[index] (-1 for none found).
CorrectionCheck CheckRemove(const Corrected& c, int64_t index);

// The corrected form of the timer operations' moment check, for start --at
// and stop --at of ids (their bus calls too): at <= 0 means now and is always
// taken; else at must not lie in the future, nor before the latest moment any
// corrected interval of an id reaches (a closed one's later edge, a running
// one's start). The result's error, projectId, earliest, latest and at are
// those the timer operations give (TOP_BAD_TIME), for TimerOpErrorText.
TimerOpResult CheckTimerMoment(const Corrected& c, const std::vector<uint32_t>& ids, int32_t at, int32_t now);
