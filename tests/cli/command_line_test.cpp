// vellmora's command line as a user meets it before any file is read: the
// help of the program and of each command, byte for byte as tests/cli/help/
// holds it, and each argument that is refused with its one line and exit
// code 2.
#include <gtest/gtest.h>
#include "tests/support/cli_support.h"

namespace {
// The time is fixed because some words a user may type, such as today or -N[m|h], are read against
// the clock, and a fixed one gives the same answer on each run.
constexpr int64_t NOW = 1774864800;  // Mon 2026-03-30 10:00:00 UTC

// Compares the whole output with a stored text, so a change to the wording or layout of a
// command's help has to be made in its file under CLI_HELP_DIR as well.
TEST(CliCommandLine, HelpOfEachCommandIsAsItWas) {
    TempDir dir;
    // The empty name stands for the program itself: it runs as plain --help and is held against
    // top.txt, while "status" runs as status --help against status.txt.
    const char* commands[] = {"",       "status", "report", "log",    "check", "start", "stop", "switch",
                              "new",    "import", "rate",   "note",   "add",   "change", "remove", "undo"};
    // Each pointer becomes a std::string here, which the calls to empty() and the joining with +
    // below need.
    for (const std::string command : commands) {
        SCOPED_TRACE(command);
        CliRun r = RunCli(command.empty() ? std::vector<std::string>{"--help"}
                                          : std::vector<std::string>{command, "--help"},
                          NOW);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, ReadTextFile(std::string(CLI_HELP_DIR) + "/" + (command.empty() ? "top" : command) +
                                      ".txt"));
    }
}

// Runs each row without a --dir, in a folder where no data file has been written. A command that
// finds no data files exits with 2 as well, so the code alone proves little: the full text of the
// line shows that the argument itself was refused.
TEST(CliCommandLine, EachRefusedArgumentIsOneLineAndExitTwo) {
    TempDir dir;
    const struct {
        std::vector<std::string> args;
        // The text between "vellmora: " and the newline, compared whole and not in part. The bytes
        // CE A9 in some rows are the UTF-8 form of the Greek capital omega, a letter Windows-1252
        // does not have.
        const char* err;
    } cases[] = {
        {{}, "A subcommand is required"},
        {{"bogus"}, "'bogus' is no command (vellmora --help lists them)"},
        {{"--dir", "/nowhere", "repot"}, "'repot' is no command (vellmora --help lists them)"},
        {{"report", "--from", "2026-13-01"}, "--from: '2026-13-01' is not a date of the calendar"},
        {{"report", "--to", "x"},
         "--to: 'x' is not a date (YYYY-MM-DD, YYYY-MM-DDTHH:MM, today, yesterday, week, month)"},
        {{"report", "--project", "\xCE\xA9"},
         "--project: '\xCE\xA9' cannot be written in Windows-1252, so no description can be it"},
        {{"report", "--format", "xml"}, "--format: xml not in {text,csv,json,html}"},
        {{"check", "--force"}, "--force requires --repair"},
        {{"start"}, "name a project (its description, or --id N)"},
        {{"start", "--id", "x"}, "Could not convert: --id = x"},
        {{"stop", "--all", "Audit"}, "stop --all: name no project with it"},
        {{"switch", "A", "B"}, "switch: name one project"},
        {{"stop", "A", "--at", "25:00"},
         "--at: '25:00' is not a moment (HH:MM, YYYY-MM-DDTHH:MM[:SS], 'yesterday HH:MM', -N[m|h])"},
        {{"stop", "A", "--at="}, "--at: 1 required WHEN missing"},
        {{"stop", "A", "--at", "1969-12-31T10:00"},
         "--at: '1969-12-31T10:00' lies outside the times the log can hold (1970 to 2038)"},
        {{"new"}, "DESCRIPTION is required"},
        {{"new", "\xCE\xA9"}, "'\xCE\xA9' cannot be written in Windows-1252"},
        {{"import"}, "FILE is required"},
        {{"import", "f", "--format", "xml"}, "--format: xml not in {timew,watson,csv,json}"},
    };
    for (const auto& c : cases) {
        std::string shown;
        // The joined arguments only name the failing row in a test report; the command gets them
        // as separate strings.
        for (const std::string& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        CliRun r = RunCli(c.args, NOW);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, std::string("vellmora: ") + c.err + "\n");
    }
}
}  // namespace
