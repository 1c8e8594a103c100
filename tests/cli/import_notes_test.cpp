// vellmora import with notes and with client.prc: a timew annotation and the
// note of vellmora's own CSV and JSON reports arrive as note records of the
// new intervals (read back through core's overlay); a note that breaks the
// note rule is refused naming its line; the overlap check judges against
// the corrected intervals (an added interval refuses, a removed one no
// longer does).
#include <gtest/gtest.h>
#include <regex>
#include "core/corrected_intervals.h"
#include "tests/support/cli_support.h"
#include "tests/support/correction_bytes.h"
#include "tests/support/data_files_fixture.h"
#include "tests/support/rich_fixture.h"

namespace {

constexpr int32_t T0900Z = 1774602000;  // 2026-03-27 09:00Z
constexpr int32_t H = 3600;
constexpr int64_t NOW = 1774864800;

const Bytes kPro = ProjectBytes("Audit", 0, 17);
// Audit: 07:00Z-08:00Z in the log.
const Bytes kPrd = Concat({StartEventBytes(T0900Z - 2 * H, 17), StopEventBytes(T0900Z - H, {17})});

struct Noted {
    int32_t start, stop;
    std::string note;
    bool operator==(const Noted&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Noted& n) {
    return o << n.start << "-" << n.stop << " '" << n.note << "'";
}

// Every corrected interval of the folder's files with its note.
std::vector<Noted> notedIntervals(const TempDir& dir) {
    const Bytes prd = ReadFileBytes(dir.file("client.prd")), prc = ReadFileBytes(dir.file("client.prc"));
    CorrectionFile file;
    const Corrected c =
        CorrectedIntervalsIn(prd.data(), uint32_t(prd.size()), prc.data(), uint32_t(prc.size()), &file);
    EXPECT_TRUE(c.problems.empty());
    EXPECT_EQ(file.unknown + file.malformed, 0u);
    std::vector<Noted> out;
    for (const CorrectedInterval& i : c.intervals) out.push_back({i.start, i.stop, std::string(NoteOf(c, i))});
    return out;
}

CliRun importText(const TempDir& dir, const std::string& input, std::vector<std::string> more = {}) {
    WriteTextFile(dir.file("input"), input);
    std::vector<std::string> args = {"import", "--dir", dir.path(), dir.file("input")};
    args.insert(args.end(), more.begin(), more.end());
    return RunCli(args, NOW);
}

}  // namespace

// Each format's notes, imported into the small files: the intervals after
// the import with the notes they carry. The input names its intervals out of
// time order, so each note must find its own start event.
TEST(CliImportNotes, EachFormatsNotesArriveOnTheirIntervals) {
    struct Case {
        const char* name;
        std::string input;
        std::string said;  // the last line of the output
    } cases[] = {
        {"timew annotations; one without tags names the project and is no note",
         "[{\"start\":\"20260327T100000Z\",\"end\":\"20260327T110000Z\",\"tags\":[\"Audit\"],"
         "\"annotation\":\"second call\"},\n"
         "{\"start\":\"20260327T090000Z\",\"end\":\"20260327T093000Z\",\"tags\":[\"Audit\"],"
         "\"annotation\":\"Caf\\u00e9 talk\"},\n"
         "{\"start\":\"20260327T093000Z\",\"end\":\"20260327T094500Z\",\"annotation\":\"Audit\"}]\n",
         "added 2 notes to client.prc\n"},
        {"vellmora's CSV report: the note column, quoted, and empty for none",
         "project,id,start,stop,seconds,hours,note\r\n"
         "Audit,17,2026-03-27T10:00:00Z,2026-03-27T11:00:00Z,3600,1.00,second call\r\n"
         "Audit,17,2026-03-27T09:00:00Z,2026-03-27T09:30:00Z,1800,0.50,\"Caf\xC3\xA9 talk\"\r\n"
         "Audit,17,2026-03-27T09:30:00Z,2026-03-27T09:45:00Z,900,0.25,\r\n",
         "added 2 notes to client.prc\n"},
        {"vellmora's JSON report: the note key",
         "{\"schema_version\":1,\"projects\":[{\"description\":\"Audit\",\"id\":17,\"intervals\":["
         "{\"start\":1774605600,\"stop\":1774609200,\"running\":false,\"note\":\"second call\"},"
         "{\"start\":1774602000,\"stop\":1774603800,\"running\":false,\"note\":\"Caf\\u00e9 talk\"},"
         "{\"start\":1774603800,\"stop\":1774604700,\"running\":false}]}]}",
         "added 2 notes to client.prc\n"},
    };
    const std::vector<Noted> expected = {{T0900Z - 2 * H, T0900Z - H, ""},
                                         {T0900Z, T0900Z + H / 2, "Caf\xC3\xA9 talk"},
                                         {T0900Z + H / 2, T0900Z + 3 * H / 4, ""},
                                         {T0900Z + H, T0900Z + 2 * H, "second call"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_TRUE(WriteFileBytes(dir.file("client.pro"), kPro) &&
                    WriteFileBytes(dir.file("client.prd"), kPrd));
        CliRun r = importText(dir, c.input);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1), c.said);
        EXPECT_EQ(notedIntervals(dir), expected);
        EXPECT_EQ(RunCli({"check", "--dir", dir.path()}, NOW).code, 0);
    }
}

// Notes into empty files (new projects, client.prc made by the import),
// the dry run that counts them, and an input without notes, which makes no
// client.prc at all.
TEST(CliImportNotes, IntoEmptyFilesTheDryRunCountsAndNoNoteMakesNoFile) {
    const std::string csv =
        "project,id,start,stop,seconds,hours,note\r\n"
        "Fresh,1,2026-03-27T09:00:00Z,2026-03-27T10:00:00Z,3600,1.00,\"kick-off, with \"\"Ana\"\"\"\r\n"
        "Other,2,2026-03-27T09:00:00Z,2026-03-27T09:10:00Z,600,0.17,\r\n";
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.file("client.pro"), {}) && WriteFileBytes(dir.file("client.prd"), {}));
    CliRun dry = importText(dir, csv, {"--dry-run"});
    ASSERT_EQ(dry.code, 0) << dry.err;
    EXPECT_NE(dry.out.find("\nwould add 1 note to client.prc\n"), std::string::npos) << dry.out;
    EXPECT_FALSE(FileExists(dir.file("client.prc")));
    EXPECT_EQ(ReadFileBytes(dir.file("client.prd")), Bytes{});

    CliRun r = importText(dir, csv);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("\nadded 1 note to client.prc\n"), std::string::npos) << r.out;
    const std::vector<Noted> expected = {{T0900Z, T0900Z + H, "kick-off, with \"Ana\""},
                                         {T0900Z, T0900Z + 600, ""}};
    EXPECT_EQ(notedIntervals(dir), expected);

    TempDir plain;
    ASSERT_TRUE(WriteFileBytes(plain.file("client.pro"), {}) && WriteFileBytes(plain.file("client.prd"), {}));
    CliRun none = importText(plain, std::regex_replace(csv, std::regex(",\"kick.*\"\r\n"), ",\r\n"));
    ASSERT_EQ(none.code, 0) << none.err;
    EXPECT_EQ(none.out.find("note"), std::string::npos) << none.out;
    EXPECT_FALSE(FileExists(plain.file("client.prc")));
}

// A note that breaks the note rule is refused naming its line; so is any
// note behind a torn client.prc. Nothing is written either way.
TEST(CliImportNotes, ABadNoteOrATornClientPrcRefusesTheImport) {
    const std::string header = "project,start,stop,note\n";
    const std::string good = "Audit,2026-03-27T09:00:00Z,2026-03-27T10:00:00Z,fine\n";
    const std::string longNote(501, 'x');
    struct Case {
        const char* name;
        std::string input;
        Bytes prc;
        bool hadPrc;
        std::string refusal;
    } cases[] = {
        {"a control character",
         header + good + "Audit,2026-03-27T10:00:00Z,2026-03-27T11:00:00Z,a\x01z\n",
         {},
         false,
         "input:3: its note is refused: a note is one line without control characters"},
        {"a line break in a quoted field",
         header + "Audit,2026-03-27T10:00:00Z,2026-03-27T11:00:00Z,\"two\nlines\"\n" + good,
         {},
         false,
         "input:2: its note is refused: a note is one line without control characters"},
        {"not UTF-8",
         header + "Audit,2026-03-27T10:00:00Z,2026-03-27T11:00:00Z,\xC3(\n",
         {},
         false,
         "input:2: its note is refused: a note is UTF-8 text"},
        {"too long",
         header + "Audit,2026-03-27T10:00:00Z,2026-03-27T11:00:00Z," + longNote + "\n",
         {},
         false,
         "input:2: its note is refused: a note has at most 500 characters"},
        {"behind a torn client.prc", header + good,
         Concat({NoteBytes(LogTarget(0, 17, T0900Z - 2 * H), "x"), Bytes{40, 0, 0}}), true,
         "client.prc ends in a torn record at byte 33"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_TRUE(WriteFileBytes(dir.file("client.pro"), kPro) &&
                    WriteFileBytes(dir.file("client.prd"), kPrd));
        if (c.hadPrc) {
            ASSERT_TRUE(WriteFileBytes(dir.file("client.prc"), c.prc));
        }
        CliRun r = importText(dir, c.input);
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find(c.refusal), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("nothing was imported"), std::string::npos) << r.err;
        EXPECT_EQ(ReadFileBytes(dir.file("client.pro")), kPro);
        EXPECT_EQ(ReadFileBytes(dir.file("client.prd")), kPrd);
        EXPECT_EQ(FileExists(dir.file("client.prc")), c.hadPrc);
        EXPECT_EQ(ReadFileBytes(dir.file("client.prc")), c.prc);
    }
}

// The overlap check after the corrections: the log's 07:00Z-08:00Z of Audit,
// with client.prc adding 10:00Z-11:00Z, removing the log's interval, or
// moving its end to 09:00Z. Each input interval is accepted or refused with
// the interval that refuses it.
TEST(CliImportNotes, OverlapsAreJudgedAgainstTheCorrectedIntervals) {
    const TargetBytes logs = LogTarget(0, 17, T0900Z - 2 * H);
    const Bytes added = AddBytes(17, T0900Z + H, T0900Z + 2 * H);
    const Bytes removed = RemoveBytes(logs);
    const Bytes moved = ChangeBytes(logs, 2, 0, T0900Z, 0);
    struct Case {
        const char* name;
        Bytes prc;
        std::string from, to;
        std::string refusal;  // "" when accepted
    } cases[] = {
        {"an added interval refuses", added, "10:30", "11:30",
         "overlaps the interval 2026-03-27T11:00:00+01:00 - 2026-03-27T12:00:00+01:00 added in client.prc"},
        {"beside the added one", added, "11:00", "11:30", ""},
        {"the log's own still refuses with client.prc", added, "07:30", "08:30",
         "overlaps the interval 2026-03-27T08:00:00+01:00 - 2026-03-27T09:00:00+01:00 in the time log"},
        {"a removed one no longer refuses", removed, "07:30", "08:30", ""},
        {"a moved end refuses where it now reaches", moved, "08:30", "09:30",
         "overlaps the interval 2026-03-27T08:00:00+01:00 - 2026-03-27T10:00:00+01:00 in the time log"},
        {"an empty client.prc is none",
         {},
         "07:30",
         "08:30",
         "overlaps the interval 2026-03-27T08:00:00+01:00 - 2026-03-27T09:00:00+01:00 in the time log"},
    };
    BerlinTime tz;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_TRUE(WriteFileBytes(dir.file("client.pro"), kPro) &&
                    WriteFileBytes(dir.file("client.prd"), kPrd) &&
                    WriteFileBytes(dir.file("client.prc"), c.prc));
        CliRun r = importText(
            dir, "project,start,stop\nAudit,2026-03-27T" + c.from + ":00Z,2026-03-27T" + c.to + ":00Z\n");
        if (c.refusal.empty()) {
            EXPECT_EQ(r.code, 0) << r.err;
            EXPECT_GT(ReadFileBytes(dir.file("client.prd")).size(), kPrd.size());
        } else {
            EXPECT_EQ(r.code, 1);
            EXPECT_NE(r.err.find("input:2: " + c.refusal + " ('Audit')"), std::string::npos) << r.err;
            EXPECT_EQ(ReadFileBytes(dir.file("client.prd")), kPrd);
        }
        EXPECT_EQ(ReadFileBytes(dir.file("client.prc")), c.prc);
    }
}
