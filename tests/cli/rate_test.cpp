// vellmora rate on a small folder: each change written into billing.ini with
// its comments, unknown keys and other lines kept, the listing of what is in
// force, and each bad value refused with its key and exit 2, nothing written.
#include <gtest/gtest.h>
#include "tests/support/cli_support.h"
#include "tests/support/rich_fixture.h"

namespace {

// Every run gets this fixed moment, so the listings can expect 2026-04-15 as their day: a value
// dated 2026-01-01 is already in force then, one dated 2026-05-01 is not yet.
const int64_t NOW = 1776247200;  // Wed 2026-04-15 12:00 +02:00

// The file names are relative, so a TempDir must exist before this is called. ASSERT_TRUE needs a
// void function, and a failure there leaves only this helper.
void writeFolder() {
    // On disk the é is the single byte E9; the command line and the output use its UTF-8 form, C3
    // A9.
    ASSERT_TRUE(WriteFileBytes("client.pro", Concat({ProjectBytes("Audit", 0, 17), ProjectBytes("Caf\xE9", 0, 5)})));
    ASSERT_TRUE(WriteFileBytes("client.prd", Concat({StartEventBytes(1000, 17), StopEventBytes(2000, {17})})));
}

// Two ids under one description, as another program might leave them.
void writeTwiceFolder() {
    writeFolder();
    // The old bytes are read before the file is written again, so Audit (17) and Café (5) stay in
    // front of the two new records.
    ASSERT_TRUE(WriteFileBytes("client.pro", Concat({ReadFileBytes("client.pro"), ProjectBytes("Twice", 0, 8),
                                                     ProjectBytes("Twice", 0, 9)})));
}

// args is taken by value, so the insertion below leaves the caller's table as it was.
CliRun rate(const TempDir& dir, std::vector<std::string> args) {
    // {"--default", "125"} becomes rate --dir <path> --default 125; an empty args leaves a bare
    // rate, which lists what is in force.
    args.insert(args.begin(), {"rate", "--dir", dir.path()});
    return RunCli(args, NOW);
}

// Each change, from a file with a comment and a key this program does not
// know, gives the file that follows and one line naming what was set.
TEST(CliRate, WritesEachChangeKeepingCommentsAndUnknownKeys) {
    BerlinTime tz;
    TempDir dir;
    writeFolder();
    const std::string before = "; billing of 2026\n[default]\ncurrency = EUR\ninvoice_prefix = VM-\n";
    ASSERT_TRUE(WriteTextFile("billing.ini", before));
    // The steps build on each other: each starts from the file the one before it left, so their
    // order matters. New keys go at the end of their section, a project's first setting adds a
    // section under a comment with its name, and the last step changes rate from 120 to 125 on its
    // own line instead of adding a second one.
    const struct {
        std::vector<std::string> args;
        const char* out;
        const char* file;
    } steps[] = {
        {{"--default", "120", "--unit", "6m", "--rounding", "up"}, "default: rate = 120, unit = 6m, rounding = up\n",
         "; billing of 2026\n[default]\ncurrency = EUR\ninvoice_prefix = VM-\nrate = 120\nunit = 6m\nrounding = up\n"},
        {{"Caf\xC3\xA9", "87.5", "--currency", "CHF"}, "Caf\xC3\xA9 (id 5): rate = 87.5, currency = CHF\n",
         "; billing of 2026\n[default]\ncurrency = EUR\ninvoice_prefix = VM-\nrate = 120\nunit = 6m\nrounding = up\n"
         "\n; Caf\xC3\xA9\n[project 5]\nrate = 87.5\ncurrency = CHF\n"},
        {{"--id", "5", "95", "--from", "2026-05-01"}, "Caf\xC3\xA9 (id 5): rate.2026-05-01 = 95\n",
         "; billing of 2026\n[default]\ncurrency = EUR\ninvoice_prefix = VM-\nrate = 120\nunit = 6m\nrounding = up\n"
         "\n; Caf\xC3\xA9\n[project 5]\nrate = 87.5\ncurrency = CHF\nrate.2026-05-01 = 95\n"},
        {{"--default", "125"}, "default: rate = 125\n",
         "; billing of 2026\n[default]\ncurrency = EUR\ninvoice_prefix = VM-\nrate = 125\nunit = 6m\nrounding = up\n"
         "\n; Caf\xC3\xA9\n[project 5]\nrate = 87.5\ncurrency = CHF\nrate.2026-05-01 = 95\n"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.out);
        CliRun r = rate(dir, s.args);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, s.out);
        // The whole text is compared, so a lost comment, a moved key or an extra blank line fails
        // too.
        EXPECT_EQ(ReadTextFile("billing.ini"), s.file);
    }
    // Only billing.ini changed, replaced in place: no temporary file left beside it.
    EXPECT_EQ(FileNamesIn(dir.path()), (std::vector<std::string>{"billing.ini", "client.prd", "client.pro"}));
    // Setting rates must leave the time log byte for byte as it was.
    EXPECT_EQ(ReadFileBytes("client.prd"), Concat({StartEventBytes(1000, 17), StopEventBytes(2000, {17})}));

    CliRun list = rate(dir, {});
    EXPECT_EQ(list.code, 0) << list.err;
    // Audit has no section and shows the default's values, marked as such. Project 5 sets its own
    // rate and currency but takes unit and rounding from the default. Its 95 starts on 2026-05-01,
    // so 87.5 is still in force and 95 appears only in the line below.
    EXPECT_EQ(list.out,
              "In force on 2026-04-15:\n"
              "default: rate 125 EUR per hour, unit 6m, rounding up\n"
              "Audit (id 17): rate 125 EUR per hour, unit 6m, rounding up (the default)\n"
              "Caf\xC3\xA9 (id 5): rate 87.5 CHF per hour, unit 6m, rounding up\n"
              "  rate: 87.5, from 2026-05-01 95\n");
}

TEST(CliRate, ListingWithoutAFileAndOfASectionOfNoProject) {
    BerlinTime tz;
    TempDir dir;
    writeFolder();
    CliRun none = rate(dir, {});
    EXPECT_EQ(none.code, 0);
    EXPECT_EQ(none.out, "No billing.ini beside client.pro: no rates, a bill gives hours only.\n");
    // Listing must not create the file.
    EXPECT_FALSE(FileExists("billing.ini"));
    ASSERT_TRUE(WriteTextFile("billing.ini", "[project 99]\nrate = 10\nunit.2026-01-01 = 1h\n"));
    CliRun r = rate(dir, {});
    // With no [default] section the unit is 0 and the rounding nearest. Section 99 is listed
    // although no project has that id; its rate shows no currency because none is set, and its
    // unit is 1h because the dated value began before NOW.
    EXPECT_EQ(r.out,
              "In force on 2026-04-15:\n"
              "default: no rate, unit 0, rounding nearest\n"
              "Audit (id 17): no rate, unit 0, rounding nearest (the default)\n"
              "Caf\xC3\xA9 (id 5): no rate, unit 0, rounding nearest (the default)\n"
              "[project 99], no such project: rate 10 per hour, unit 1h, rounding nearest\n"
              "  unit: from 2026-01-01 1h\n");
}

// A bad value, a project that is none, or a billing.ini with a bad line:
// one line each, exit 2, the file as it was.
TEST(CliRate, RefusesBadValuesWithTheirKey) {
    BerlinTime tz;
    // This file is valid, so a refusal in the cases that use it comes from the arguments alone.
    const char* const kept = "[default]\nrate = 100\n";
    const struct {
        std::vector<std::string> args;
        // Both the file before the run and the text expected after it.
        const char* ini;
        // The message without its "vellmora: " prefix and line end; nullptr where only the start
        // of the message is checked.
        const char* err;
    } cases[] = {
        {{"--default", "12,5"}, kept,
         "rate: not a decimal amount per hour (digits, a point and at most 6 decimals): '12,5'"},
        {{"--default", "-3"}, kept, "rate: not a decimal amount per hour (digits, a point and at most 6 decimals): '-3'"},
        {{"Audit", "10", "--currency", "eur"}, kept,
         "currency: not an ISO 4217 currency code (three capital letters): 'eur'"},
        {{"Audit", "--unit", "10m"}, kept, "unit: not a billing unit (1m, 6m, 15m, 30m, 1h or 0): '10m'"},
        {{"Audit", "--rounding", "half"}, kept, "rounding: not a rounding (up, nearest or down): 'half'"},
        {{"Audit", "10", "--from", "2026-02-30"}, kept, "--from: '2026-02-30' is not a day (YYYY-MM-DD)"},
        {{"Audti", "10"}, kept, "no project is described as 'Audti'"},
        {{"--id", "6", "10"}, kept, "no project has the id 6"},
        {{"Twice", "10"}, kept, "'Twice' describes the projects with the ids 8, 9: name one with --id"},
        {{"--currency", "EUR"}, kept, "rate: name a project (its description, --id N or --default)"},
        {{"Audit", "10", "11"}, kept, "rate: too many arguments: 11"},
        {{"--default", "--id", "5", "10"}, kept, "rate: --default and --id name two sections; give one"},
        {{"Audit"}, kept, "rate: give an AMOUNT or --currency, --unit or --rounding to set"},
        {{"Audit", "10"}, "[default]\nunit = 5m\n",
         "billing.ini: line 2: unit: not a billing unit (1m, 6m, 15m, 30m, 1h or 0): '5m'"},
        {{}, "[project x]\n", nullptr},
    };
    for (const auto& c : cases) {
        // A new folder for each case, so no case sees a file another one left.
        TempDir dir;
        // The case naming 'Twice' needs the two records that share this description.
        writeTwiceFolder();
        ASSERT_TRUE(WriteTextFile("billing.ini", c.ini));
        CliRun r = rate(dir, c.args);
        EXPECT_EQ(r.code, 2) << r.err;
        EXPECT_EQ(r.out, "");
        if (c.err) {
            EXPECT_EQ(r.err, std::string("vellmora: ") + c.err + "\n");
        } else {
            EXPECT_NE(r.err.find("vellmora: billing.ini: line 1: "), std::string::npos) << r.err;
        }
        EXPECT_EQ(ReadTextFile("billing.ini"), c.ini);
    }
}

}  // namespace
