// Forgotten timers: the rule, and the command that fixes one, quoted for a
// POSIX shell.
#include "cli/common/forgotten.h"
#include "cli/common/text.h"
#include "cli/common/times.h"
#include "codepage.h"
#include "core/project_file.h"
#include "dos.h"

int64_t CliBootTime() {
    LONG boot = 0;
    return DosQueryBootTime(&boot) == NO_ERROR ? boot : 0;
}

// The description in double quotes, or "" when it cannot be typed as is
// (a control character) or records of other ids share it.
static std::string fgQuoted(ForgottenNamer& namer, const std::string& description) {
    if (!namer.made && namer.projectFile) {
        const std::vector<uint8_t>& file = *namer.projectFile;
        for (size_t off = 0; file.size() - off >= RECORD_SIZE; off += RECORD_SIZE) {
            auto [it, added] = namer.idOf.emplace(RecordDescription(&file[off]), RecordId(&file[off]));
            if (!added && it->second != int64_t(RecordId(&file[off]))) it->second = -1;
        }
    }
    namer.made = true;
    auto it = namer.idOf.find(description);
    if (it != namer.idOf.end() && it->second < 0) return "";
    std::string quoted = "\"";
    for (unsigned char c : description) {
        if (c < 0x20 || c == 0x7F || IsCp1252Unassigned(c)) return "";
        if (c == '"' || c == '\\' || c == '$' || c == '`') quoted += '\\';
        quoted += char(c);
    }
    return Cp1252ToUtf8(quoted + "\"");
}

// Text in single quotes for a POSIX shell, a quote inside as '\''.
static std::string fgSingleQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

static std::string fgTime(int64_t t) {
    char text[TEXT_TIME_SIZE];
    return std::string(text, FormatTextTime(text, t));
}

std::string ForgottenTimerText(const CliContext& ctx, ForgottenNamer& namer, const std::string& description,
                               uint32_t id, int32_t openStart, int64_t bootTime) {
    std::string why;
    if (bootTime > 0 && bootTime <= ctx.now && openStart < bootTime)
        why = "running since before this boot (" + fgTime(bootTime) + ")";
    else if (ctx.now - openStart > FORGOTTEN_AFTER_SECONDS)
        why = "running for more than 12 hours";
    else
        return "";
    std::string name = fgQuoted(namer, description);
    if (name.empty()) name = "--id " + std::to_string(id);
    std::string dir = ctx.dir.empty() ? "" : " --dir " + fgSingleQuoted(ctx.dir);
    char iso[ISO_TIME_SIZE];
    FormatIsoTime(iso, openStart);
    return why + "; if it was forgotten: vellmora" + dir + " stop " + name + " --at WHEN (WHEN from " +
           std::string(iso, 19) + " to now)";
}
