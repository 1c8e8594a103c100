// vellmora import on inputs of the wrong shape: a report whose lists are
// something else, nesting without end, and descriptions that hold control
// characters, which every line of the command prints escaped.
#include <gtest/gtest.h>
#include <string>
#include "tests/support/cli_support.h"
#include "tests/support/data_files_fixture.h"

namespace {

constexpr int64_t NOW = 1774864800;  // 2026-03-30 10:00Z

const Bytes pro = ProjectBytes("Audit", 0, 17);
const Bytes prd = Concat({StartEventBytes(1774594800, 17), StopEventBytes(1774598400, {17})});

CliRun importInto(const TempDir& dir, const std::string& input, std::vector<std::string> more = {}) {
    WriteTextFile(dir.file("input"), input);
    std::vector<std::string> args = {"import", "--dir", dir.path(), dir.file("input")};
    args.insert(args.end(), more.begin(), more.end());
    return RunCli(args, NOW);
}

// A report of one project ("Audit") with the intervals value given.
std::string report(const std::string& intervals) {
    return "{\"schema_version\":1,\"projects\":[\n{\"description\":\"Audit\",\"intervals\":" + intervals +
           "}]}";
}
// True when text holds a control character other than a line end: C0, DEL,
// or C1 in UTF-8 (0xC2 0x80-0x9F).
bool holdsControl(const std::string& text) {
    for (size_t k = 0; k < text.size(); k++) {
        unsigned char c = static_cast<unsigned char>(text[k]);
        if ((c < 0x20 && c != '\n') || c == 0x7F) return true;
        if (c == 0xC2 && k + 1 < text.size() && (static_cast<unsigned char>(text[k + 1]) & 0xE0) == 0x80)
            return true;
    }
    return false;
}

const std::string oneInterval = "{\"start\":1774602000,\"stop\":1774605600,\"running\":false}";

}  // namespace

// Only the documented shape is read: a list that is something else, or is
// missing, is refused with its line, and nothing is written.
TEST(CliImportShape, AReportOfAnotherShapeIsRefusedWhereItDeparts) {
    const struct {
        const char* name;
        std::string input;
        std::string err;
    } cases[] = {
        {"projects as an object",
         "{\"schema_version\":1,\n\"projects\":{\"Audit\":{\"description\":\"Audit\",\"intervals\":[" +
             oneInterval + "]}}}",
         "input:2: \"projects\" is an object, not a list"},
        {"projects as a text", "{\"schema_version\":1,\"projects\":\"Audit\"}",
         "input:1: \"projects\" is a text, not a list"},
        {"projects as null", "{\"schema_version\":1,\"projects\":null}",
         "input:1: \"projects\" is null, not a list"},
        {"no projects", "{\"schema_version\":1}", "input:1: not a vellmora report: no \"projects\" list"},
        {"intervals as an object", report("\n{\"a\":" + oneInterval + "}"),
         "input:3: \"intervals\" is an object, not a list"},
        {"intervals as a number", report("3"), "input:2: \"intervals\" is a number, not a list"},
        {"no intervals", "{\"schema_version\":1,\"projects\":[\n{\"description\":\"Audit\"}]}",
         "input:2: a project without an \"intervals\" list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_TRUE(WriteFileBytes(dir.file("client.pro"), pro) &&
                    WriteFileBytes(dir.file("client.prd"), prd));
        CliRun r = importInto(dir, c.input);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err.find("vellmora: " + dir.file(c.err) + "\n"), 0u) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(ReadFileBytes(dir.file("client.pro")), pro);
        EXPECT_EQ(ReadFileBytes(dir.file("client.prd")), prd);
    }
    // The documented shape with an empty list, and fields nested deep where
    // nothing is read, still imports.
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.file("client.pro"), pro) && WriteFileBytes(dir.file("client.prd"), prd));
    EXPECT_EQ(importInto(dir, "{\"schema_version\":1,\"projects\":[]}").code, 0);
    CliRun nested = importInto(
        dir, "{\"schema_version\":1,\"extra\":" + std::string(20, '[') + std::string(20, ']') +
                 ",\"projects\":[{\"description\":\"Audit\",\"intervals\":[" + oneInterval + "]}]}");
    EXPECT_EQ(nested.code, 0) << nested.err;
    EXPECT_EQ(nested.out, "imported " + dir.file("input") +
                              " as json (guessed from its content)\nAudit: 1 interval, 1.00 hours\n");
}

// Nesting deeper than any export is refused at the byte where it goes too
// deep, whichever format is asked for.
TEST(CliImportShape, DeepNestingIsRefusedAtItsByte) {
    const struct {
        const char* name;
        std::string input;
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {"a megabyte of [",
         std::string(1 << 20, '['),
         {},
         "input:1: nested deeper than 32 levels at byte 32"},
        {"objects as timew",
         "[" + std::string(40, ' ') +
             [] {
                 std::string s;
                 for (int k = 0; k < 40; k++) s += "{\"a\":";
                 return s;
             }(),
         {"--format", "timew"},
         "input:1: nested deeper than 32 levels at byte 196"},
        {"lists in a report",
         "{\"schema_version\":1,\n\"x\":" + std::string(100, '['),
         {},
         "input:2: nested deeper than 32 levels at byte 56"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_TRUE(WriteFileBytes(dir.file("client.pro"), pro) &&
                    WriteFileBytes(dir.file("client.prd"), prd));
        CliRun r = importInto(dir, c.input, c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err.find("vellmora: " + dir.file(c.err) + ": no export is\n"), 0u) << r.err;
        EXPECT_EQ(ReadFileBytes(dir.file("client.prd")), prd);
    }
}

// A description's control characters, stray bytes and backslashes reach the
// terminal escaped in every line of the import: the imported, the dry run's
// and the refusals.
TEST(CliImportShape, DescriptionsArePrintedEscaped) {
    const std::string head = "project,start,stop\n";
    const std::string when = ",2026-03-27T09:00:00Z,2026-03-27T10:00:00Z\n";
    const struct {
        const char* name;
        std::string input;
        std::vector<std::string> args;
        int code;
        std::string out, err;  // err: a line that stderr holds
    } cases[] = {
        {"imported",
         head + "Red\x1b[31m\\x" + when,
         {},
         0,
         "Red\\x1b[31m\\\\x: 1 interval, 1.00 hours (new project)\n",
         ""},
        {"dry run",
         head + "Bell\a\xC2\x9D" + when,
         {"--dry-run"},
         0,
         "Bell\\x07\\x9d: 1 interval, 1.00 hours (new project)\n",
         ""},
        {"a character the code page lacks",
         head + "Esc\x1b\xE6\x97\xA5\xC2\x9B" + when,
         {},
         1,
         "",
         "input:2: 'Esc\\x1b\xE6\x97\xA5\\u009b' holds characters the files' code page lacks"},
        {"a NUL",
         head + std::string("A\0B\x1b", 4) + when,
         {},
         1,
         "",
         "input:2: 'A\\x00B\\x1b' holds a NUL character"},
        {"a stray byte and too long",
         head + "\xFF" + std::string(60, 'x') + when,
         {},
         1,
         "",
         "input:2: '\\xff" + std::string(60, 'x') + "' holds characters"},
        {"a running project",
         "project,start,stop\nRun\x1b" + when,
         {},
         1,
         "",
         "input:2: 'Run\\x1b' is running now: stop it first (vellmora stop 'Run\\x1b')"},
        {"broken JSON", "[{\"start\xC2\x9B\n", {}, 2, "", "not readable as JSON ("},
    };
    const Bytes withRunning = pro + ProjectBytes("Run\x1b", 1, 18);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_TRUE(WriteFileBytes(dir.file("client.pro"), withRunning) &&
                    WriteFileBytes(dir.file("client.prd"), prd));
        CliRun r = importInto(dir, c.input, c.args);
        EXPECT_EQ(r.code, c.code) << r.err;
        if (c.code == 0) {
            size_t nl = r.out.find('\n');
            EXPECT_EQ(r.out.substr(nl == std::string::npos ? 0 : nl + 1), c.out);
        }
        if (!c.err.empty()) {
            EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        }
        EXPECT_FALSE(holdsControl(r.out + r.err)) << r.out << r.err;
    }
}
