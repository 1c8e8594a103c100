// vellmora rate: one change of billing.ini, every other line, comment and
// unknown key kept and the file replaced in one step (core's
// WriteBillingIni); or the listing of the terms in force today, per project
// and by default, with the dates of dated values.
#include <algorithm>
#include "cli/common/billing_file.h"
#include "cli/common/near_names.h"
#include "cli/common/projects.h"
#include "cli/common/read_notes.h"
#include "cli/common/text.h"
#include "cli/rate/rate.h"
#include "codepage.h"
#include "core/billing_ini_write.h"
#include "core/local_days.h"
#include "core/money.h"

namespace {

// The ten characters of a day such as 2026-07-01 fill b completely, with no NUL, so the length is
// passed explicitly.
std::string rtDay(int32_t day) {
    char b[10];
    FormatIsoDay(b, day);
    return std::string(b, sizeof b);
}

// Only the currency is held as text; the other keys keep a number that is cast back to the type
// its formatter takes.
std::string rtValueText(BillingKey k, const BillingValue& v) {
    switch (k) {
    case BK_RATE: return RateText(v.number);
    case BK_CURRENCY: return v.text;
    case BK_UNIT: return UnitText(int32_t(v.number));
    default: return RoundingText(BillingRounding(v.number));
    }
}

// "rate 120 EUR per hour, unit 6m, rounding up", or "no rate, unit 0, rounding nearest".
std::string rtTermsText(const BillingTerms& t) {
    std::string s = t.rated ? "rate " + RateText(t.rate) + (t.currency.empty() ? "" : " " + t.currency) + " per hour"
                            : std::string("no rate");
    return s + ", unit " + UnitText(t.unit) + ", rounding " + RoundingText(t.rounding);
}

// One line per key of the section that has a dated value:
// "  rate: 100, from 2026-07-01 150".
void rtDatedLines(std::string& out, const BillingSection& sec) {
    for (int k = 0; k < BK_COUNT; k++) {
        const std::vector<BillingValue>& values = sec.values[k];
        // A single undated value is already told by the terms line above, so only a key with a
        // date or with several values gets a line of its own.
        if (values.empty() || (values.size() == 1 && values[0].fromDay == BILLING_ALWAYS)) continue;
        out += "  " + std::string(BillingKeyName(BillingKey(k))) + ":";
        for (size_t i = 0; i < values.size(); i++) {
            out += i ? ", " : " ";
            if (values[i].fromDay != BILLING_ALWAYS) out += "from " + rtDay(values[i].fromDay) + " ";
            out += rtValueText(BillingKey(k), values[i]);
        }
        out += "\n";
    }
}

// For the default section the id is ignored. The pointer leads into s.sections and is valid only
// while that vector is unchanged.
const BillingSection* rtSection(const BillingSettings& s, bool isDefault, uint32_t id) {
    for (const BillingSection& sec : s.sections)
        if (sec.isDefault == isDefault && (isDefault || sec.projectId == id)) return &sec;
    return nullptr;
}

// Lists the default terms, then each project once, then the sections whose id no record has, so
// that terms of a deleted project still show.
std::string rtListing(const BillingSettings& s, const std::vector<CliProject>& projects, int32_t today) {
    std::string out = "In force on " + rtDay(today) + ":\n";
    // The default terms are worked out from settings that hold the default section alone. With all
    // of s, the id 0 passed to TermsFor could pick up a project section of that id.
    BillingSettings defaults;
    if (const BillingSection* d = rtSection(s, true, 0)) defaults.sections.push_back(*d);
    out += "default: " + rtTermsText(TermsFor(defaults, 0, today)) + "\n";
    if (!defaults.sections.empty()) rtDatedLines(out, defaults.sections[0]);
    for (const CliProject& p : projects) {
        if (!p.firstOfId) continue;
        const BillingSection* own = rtSection(s, false, p.id);
        out += EscapedForText(p.description) + " (id " + std::to_string(p.id) + "): " +
               rtTermsText(TermsFor(s, p.id, today)) + (own ? "" : " (the default)") + "\n";
        if (own) rtDatedLines(out, *own);
    }
    for (const BillingSection& sec : s.sections) {
        if (sec.isDefault || std::any_of(projects.begin(), projects.end(),
                                         [&](const CliProject& p) { return p.id == sec.projectId; }))
            continue;
        out += "[project " + std::to_string(sec.projectId) + "], no such project: " +
               rtTermsText(TermsFor(s, sec.projectId, today)) + "\n";
        rtDatedLines(out, sec);
    }
    return out;
}

// The project the options name, or null after saying why.
const CliProject* rtProject(const CliContext& ctx, const std::vector<CliProject>& projects, const RateOptions& opt) {
    const CliProject* found = nullptr;
    std::string ids;  // of the records the description names, when they are of more than one id
    for (const CliProject& p : projects) {
        // With --id only the id is compared; otherwise the description must match exactly, both
        // sides being Windows-1252.
        if (!(opt.ids.empty() ? p.description == opt.project : p.id == opt.ids.front())) continue;
        if (!found) {
            found = &p;
            ids = std::to_string(p.id);
        } else if (p.firstOfId) {
            ids += ", " + std::to_string(p.id);
        }
    }
    // A comma appears only when a second id was added: a description on the ids 1 and 5 gives "1,
    // 5" and is refused, while two records of id 1 leave "1". With --id the matches share one id,
    // so this message can count on opt.project being set.
    if (found && ids.find(',') != std::string::npos) {
        CliError(ctx, "'" + Cp1252ToUtf8(opt.project) + "' describes the projects with the ids " + ids +
                          ": name one with --id");
        return nullptr;
    }
    if (found) return found;
    if (!opt.ids.empty()) {
        CliError(ctx, "no project has the id " + std::to_string(opt.ids.front()));
    } else {
        const std::string near = DidYouMean(projects, opt.project);
        CliError(ctx, "no project is described as '" + Cp1252ToUtf8(opt.project) + "'" +
                          (near.empty() ? "" : "; " + near));
    }
    return nullptr;
}

}  // namespace

int RunRate(const CliContext& ctx, const RateOptions& opt) {
    // The values first: a bad one is refused before any file is read.
    const std::string* given[BK_COUNT] = {&opt.amount, &opt.currency, &opt.unit, &opt.rounding};
    // Without --from the day stays BILLING_ALWAYS, which marks the values as undated in the change
    // and in the closing message.
    int32_t fromDay = BILLING_ALWAYS;
    if (!opt.from.empty() && !ParseIsoDay(opt.from.c_str(), opt.from.size(), &fromDay)) {
        CliError(ctx, "--from: '" + opt.from + "' is not a day (YYYY-MM-DD)");
        return CLI_FAILED;
    }
    // k is both the BillingKey and the index into given, so given must keep the order of the keys.
    // The parsed v is dropped: this pass only finds bad values, and the change later carries the
    // text as typed.
    for (int k = 0; k < BK_COUNT; k++) {
        BillingValue v;
        std::string why;
        if (!given[k]->empty() && !ParseBillingValue(BillingKey(k), *given[k], &v, &why)) {
            CliError(ctx, std::string(BillingKeyName(BillingKey(k))) + ": " + why);
            return CLI_FAILED;
        }
    }
    Snapshot snap;
    if (!TakeCliSnapshot(ctx, snap)) return CLI_FAILED;
    const std::vector<CliProject> projects = ListProjects(snap.projects);
    const std::string path = BillingIniPathBeside(snap.proPath);
    // The project list and the path are all that is needed from the snapshot, so it is released
    // before billing.ini is read.
    CloseSnapshot(snap);
    BillingSettings settings;
    std::string text;
    bool there = false;
    // The parsed settings serve the listing and the raw text serves the change, which has to keep
    // the lines it does not touch. there tells a missing file from an empty one.
    if (!ReadCliBilling(ctx, path, settings, &text, &there)) return CLI_FAILED;
    if (RateListsOnly(opt)) {
        if (!there) {
            std::fputs("No billing.ini beside client.pro: no rates, a bill gives hours only.\n", ctx.out);
            return FinishOutput(ctx) ? CLI_OK : CLI_FAILED;
        }
        std::fputs(rtListing(settings, projects, LocalDayOf(ctx.now)).c_str(), ctx.out);
        return FinishOutput(ctx) ? CLI_OK : CLI_FAILED;
    }
    // base holds what the changes have in common, the section and the day; each value given then
    // adds a copy with its own key and text.
    BillingChange base;
    std::string section = "default";
    base.isDefault = opt.isDefault;
    if (!opt.isDefault) {
        const CliProject* p = rtProject(ctx, projects, opt);
        if (!p) return CLI_FAILED;
        base.projectId = p->id;
        // The change gets the description in UTF-8, while section is escaped because it is
        // printed.
        base.description = Cp1252ToUtf8(p->description);
        section = EscapedForText(p->description) + " (id " + std::to_string(p->id) + ")";
    }
    base.fromDay = fromDay;
    std::vector<BillingChange> changes;
    std::string done;
    for (int k = 0; k < BK_COUNT; k++) {
        if (given[k]->empty()) continue;
        BillingChange c = base;
        c.key = BillingKey(k);
        c.value = *given[k];
        changes.push_back(c);
        // An amount of 150 from 2026-07-01 reads "rate.2026-07-01 = 150", and without a date "rate
        // = 150".
        done += std::string(done.empty() ? "" : ", ") + BillingKeyName(c.key) +
                (fromDay == BILLING_ALWAYS ? "" : "." + rtDay(fromDay)) + " = " + c.value;
    }
    // All changes are applied in memory and the result is parsed as a whole before the one write.
    // An amount and a currency given together are thus stored together or not at all.
    const std::string changed = ChangedBillingIni(text, changes);
    BillingSettings check;
    std::vector<BillingProblem> problems;
    if (!ParseBillingIni(changed, &check, &problems)) {  // the change itself made a bad line: nothing written
        for (const BillingProblem& p : problems) CliError(ctx, BillingProblemText(p));
        return CLI_FAILED;
    }
    std::string why;
    if (!WriteBillingIni(path, changed, &why)) {
        CliError(ctx, why);
        return CLI_FAILED;
    }
    // The file is already replaced here, so a failure from now on concerns only the printed
    // confirmation.
    std::fprintf(ctx.out, "%s: %s\n", section.c_str(), done.c_str());
    return FinishOutput(ctx) ? CLI_OK : CLI_FAILED;
}
