// Refusal texts of the timer operations, shared by vellmora and the window.
#include "core/timer_op_text.h"
#include <ctime>
#include "bus_names.h"

// Turns the outcome of a timer operation into a line for the user, and its error code into a bus
// name and back. Both name lookups scan one table, so a code sent as a name reads back as the same
// code. No state is kept between calls.
std::string TimerOpTimeText(int32_t t) {
    time_t tt = time_t(t);
    struct tm tm;
    char text[32];
    // strftime returns 0 when the text does not fit and leaves the buffer unspecified, so the
    // plain number is given instead.
    if (!localtime_r(&tt, &tm) || std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm) == 0)
        return std::to_string(t);
    return text;
}

namespace {
// Each refusal of the timer operations and its D-Bus name.
struct toNameRow {
    TimerOpError error;
    const char* name;
};
// TOP_OK has no row, so its name is "" and no name reads back as success.
const toNameRow toNames[] = {
    {TOP_NO_SUCH_PROJECT, BUSERR_NOSUCHPROJECT},
    {TOP_MARKED, BUSERR_MARKED},
    {TOP_ALREADY_RUNNING, BUSERR_ALREADYRUNNING},
    {TOP_NOT_RUNNING, BUSERR_NOTRUNNING},
    {TOP_BAD_TIME, BUSERR_BADTIME},
    {TOP_DESCRIPTION, BUSERR_BADDESCRIPTION},
    {TOP_READ_FAILED, BUSERR_READFAILED},
    {TOP_WRITE_FAILED, BUSERR_WRITEFAILED},
};
}  // namespace

const char* TimerOpErrorName(TimerOpError e) {
    for (const toNameRow& row : toNames)
        if (row.error == e) return row.name;
    return "";
}

// *e is written only on a match; on false it keeps its old value.
bool TimerOpErrorOfName(const std::string& name, TimerOpError* e) {
    for (const toNameRow& row : toNames)
        if (name == row.name) return *e = row.error, true;
    return false;
}

std::string TimerOpErrorText(const TimerOpResult& r, const std::string& name) {
    std::string project =
        (name.empty() ? std::string("the project") : name) + " (id " + std::to_string(r.projectId) + ")";
    switch (r.error) {
    case TOP_OK:
        return "";
    case TOP_NO_SUCH_PROJECT:
        return "no project has the id " + std::to_string(r.projectId);
    case TOP_MARKED:
        return project + " is marked for deletion and cannot be started";
    case TOP_ALREADY_RUNNING:
        return project + " runs already";
    case TOP_NOT_RUNNING:
        return project + " is not running";
    case TOP_BAD_TIME:
        // With earliest 100 and latest 200, 250 is refused as future and 50 with the range;
        // earliest 0 means no lower bound to report.
        if (r.earliest == 0 || r.at > r.latest)
            return "the moment " + TimerOpTimeText(r.at) + " lies in the future (now is " +
                   TimerOpTimeText(r.latest) + ")";
        return "the moment " + TimerOpTimeText(r.at) + " lies before the last event of " + project +
               ": it must lie from " + TimerOpTimeText(r.earliest) + " to now, " + TimerOpTimeText(r.latest);
    case TOP_DESCRIPTION:
        return "a description has 1 to 50 characters, and no NUL";
    case TOP_READ_FAILED:
        return "the data files could not be read";
    case TOP_WRITE_FAILED:
        return "the change could not be saved: a write or sync of the data files failed";
    }
    // Reached only by a value without a case above.
    return "the change could not be saved";
}
