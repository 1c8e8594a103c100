// Computing a bill (bill.h). Lines first, each priced on its own; the totals
// then only add what the lines show.
#include "core/bill.h"
#include <ctime>
#include <map>
#include <unordered_map>
#include "core/local_days.h"
#include "core/money.h"

namespace {

struct blBuild {
    BillProject project;
    std::map<int32_t, size_t> dayLine;  // by day: local day -> its line
    std::vector<std::vector<std::string>> dayNotes;  // by day: the notes of each line
};

// A note joins the day's notes unless the day has it already.
void blAddNote(std::vector<std::string>& seen, std::string& notes, std::string_view note) {
    if (note.empty()) return;
    for (const std::string& n : seen)
        if (n == note) return;
    seen.emplace_back(note);
    if (!notes.empty()) notes += "; ";
    notes += note;
}

// One part of an interval on its day into the project's day line.
void blAddDayPart(blBuild& b, int32_t day, int32_t start, int32_t startClock, int32_t stop, int32_t stopClock,
                  std::string_view note) {
    auto it = b.dayLine.find(day);
    if (it == b.dayLine.end()) {
        it = b.dayLine.emplace(day, b.project.lines.size()).first;
        BillLine l;
        l.day = day;
        l.start = start;
        l.stop = stop;
        l.startClock = startClock;
        l.stopClock = stopClock;
        b.project.lines.push_back(l);
        b.dayNotes.emplace_back();
    }
    BillLine& l = b.project.lines[it->second];
    if (start < l.start) {
        l.start = start;
        l.startClock = startClock;
    }
    if (stop > l.stop) {
        l.stop = stop;
        l.stopClock = stopClock;
    }
    l.actual += stop > start ? int64_t(stop) - start : 0;
    blAddNote(b.dayNotes[it->second], l.note, note);
}

void blAddSum(std::vector<BillSum>& sums, const BillSum& add) {
    for (BillSum& s : sums)
        if (s.rated == add.rated && s.currency == add.currency) {
            s.actual += add.actual;
            s.billed += add.billed;
            s.amount += add.amount;
            s.unit = FinestUnit(s.unit, add.unit);
            return;
        }
    sums.push_back(add);
}

// Rated sums first, in order of first use, then the hours without a rate.
void blOrderSums(std::vector<BillSum>& sums) {
    std::vector<BillSum> out;
    for (const BillSum& s : sums)
        if (s.rated) out.push_back(s);
    for (const BillSum& s : sums)
        if (!s.rated) out.push_back(s);
    sums = out;
}

void blPrice(BillProject& p, const BillingSettings& settings) {
    bool first = true;
    std::string lastCurrency;
    int minor = 2;
    for (BillLine& l : p.lines) {
        l.terms = TermsFor(settings, p.id, l.day);
        if (l.terms.currency != lastCurrency) {
            lastCurrency = l.terms.currency;
            minor = CurrencyMinorDigits(lastCurrency);
        }
        l.minorDigits = minor;
        l.billed = BilledSeconds(l.actual, l.terms.unit, l.terms.rounding);
        l.amount = l.terms.rated ? AmountFor(l.billed, l.terms.rate, minor) : 0;
        p.actual += l.actual;
        p.billed += l.billed;
        p.unit = first ? l.terms.unit : FinestUnit(p.unit, l.terms.unit);
        first = false;
        if (!l.terms.rated) p.unrated = true;
        BillSum s;
        s.rated = l.terms.rated;
        s.currency = l.terms.rated ? l.terms.currency : "";
        s.actual = l.actual;
        s.billed = l.billed;
        s.amount = l.amount;
        s.unit = l.terms.unit;
        blAddSum(p.sums, s);
    }
    blOrderSums(p.sums);
}

}  // namespace

int64_t BilledSeconds(int64_t actual, int32_t unit, BillingRounding rounding) {
    if (unit <= 0 || actual <= 0) return actual > 0 ? actual : 0;
    int64_t units = actual / unit;
    const int64_t rest = actual % unit;
    if (rounding == ROUND_UP && rest > 0) units++;
    if (rounding == ROUND_NEAREST && rest * 2 >= unit) units++;
    return units * unit;
}

Bill ComputeBill(const Corrected& c, const BillingSettings& settings, const BillRequest& request) {
    tzset();
    std::vector<blBuild> builds;
    std::unordered_map<uint32_t, size_t> byId;
    for (const BillProjectRef& r : request.projects) {
        if (byId.count(r.id)) continue;  // an id shared by records: billed under its first
        byId.emplace(r.id, builds.size());
        blBuild b;
        b.project.id = r.id;
        b.project.description = r.description;
        builds.push_back(std::move(b));
    }
    // By entry each project's lines are counted first and reserved: growing
    // the vector line by line touched the memory of a long bill about twice.
    if (!request.byDay) {
        std::vector<size_t> count(builds.size());
        for (const CorrectedInterval& i : c.intervals) {
            if (i.running || i.start < request.begin || i.start >= request.end) continue;
            auto found = byId.find(i.projectId);
            if (found != byId.end()) count[found->second]++;
        }
        for (size_t k = 0; k < builds.size(); k++) builds[k].project.lines.reserve(count[k]);
    }
    LocalDayCache days;
    for (const CorrectedInterval& i : c.intervals) {
        if (i.running) continue;
        auto found = byId.find(i.projectId);
        if (found == byId.end()) continue;
        blBuild& b = builds[found->second];
        const std::string_view note = NoteOf(c, i);
        const int32_t stop = i.stop < i.start ? i.start : i.stop;  // a stop before its start counts 0
        // By entry the start decides; by day some part's start must lie in the period.
        if (i.start >= request.end) continue;
        if (request.byDay ? stop <= request.begin && i.start < request.begin : i.start < request.begin) continue;
        int32_t day, clock;
        LocalDayClock(days, i.start, &day, &clock);
        if (!request.byDay) {
            BillLine l;
            l.day = day;
            l.start = i.start;
            l.stop = i.stop;
            l.startClock = clock;
            int32_t stopDay, stopClock;
            LocalDayClock(days, stop, &stopDay, &stopClock);
            l.stopClock = stopClock + 3600 * 24 * (stopDay - day);
            l.note = note;
            l.actual = int64_t(stop) - i.start;
            b.project.lines.push_back(std::move(l));
            continue;
        }
        // By day: cut at each local midnight, each part on its own day.
        int64_t from = i.start;
        while (true) {
            const int64_t next = from >= days.begin && from < days.end ? days.end : LocalDayStart(day + 1);
            const int64_t to = stop <= next ? int64_t(stop) : next;
            int32_t toDay = day, toClock = 86400;
            if (to < next) LocalDayClock(days, to, &toDay, &toClock);
            if (from >= request.begin && from < request.end)
                blAddDayPart(b, day, int32_t(from), clock, int32_t(to), toClock, note);
            if (stop <= next) break;
            from = next;
            LocalDayClock(days, from, &day, &clock);
        }
    }
    Bill bill;
    bill.begin = request.begin;
    bill.end = request.end;
    bill.byDay = request.byDay;
    for (blBuild& b : builds) {
        if (b.project.lines.empty()) continue;
        blPrice(b.project, settings);
        for (const BillSum& s : b.project.sums) blAddSum(bill.totals, s);
        if (b.project.unrated) bill.unrated.push_back(b.project.id);
        bill.projects.push_back(std::move(b.project));
    }
    blOrderSums(bill.totals);
    return bill;
}

int32_t FinestUnit(int32_t a, int32_t b) {
    if (a == 0 || b == 0) return 0;
    if (a == 60 || b == 60) return 60;
    return a < b ? a : b;
}

int32_t SumUnit(const std::vector<BillLine>& lines) {
    int32_t unit = lines.empty() ? 0 : lines[0].terms.unit;
    for (const BillLine& l : lines) unit = FinestUnit(unit, l.terms.unit);
    return unit;
}

namespace {
// Appends v with at least two digits.
void blDigits(std::string& out, int64_t v, int width) {
    char b[24];
    int n = 0;
    do {
        b[n++] = char('0' + v % 10);
        v /= 10;
    } while (v > 0 || n < width);
    while (n > 0) out += b[--n];
}
}  // namespace

void AppendClockText(std::string& out, int64_t seconds) {
    blDigits(out, seconds / 3600, 1);
    out += ':';
    blDigits(out, seconds / 60 % 60, 2);
    out += ':';
    blDigits(out, seconds % 60, 2);
}

void AppendBilledText(std::string& out, int64_t seconds, int32_t unit) {
    if (unit == 0) return AppendClockText(out, seconds);
    if (unit == 60) {
        blDigits(out, seconds / 3600, 1);
        out += ':';
        blDigits(out, seconds / 60 % 60, 2);
        return;
    }
    // Whole multiples of 6 minutes are whole hundredths of an hour (0.1 h = 360 s, 0.01 h = 36 s).
    const int64_t hundredths = seconds / 36;
    blDigits(out, hundredths / 100, 1);
    out += '.';
    blDigits(out, hundredths % 100, 2);
}

std::string ClockText(int64_t seconds) {
    std::string out;
    AppendClockText(out, seconds);
    return out;
}

std::string BilledText(int64_t seconds, int32_t unit) {
    std::string out;
    AppendBilledText(out, seconds, unit);
    return out;
}
