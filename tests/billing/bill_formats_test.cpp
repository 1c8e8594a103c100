// The bill in its four formats: every total is the sum of the lines as
// printed (CSV and JSON read back), the text shows the same figures, and the
// HTML page, parsed as HTML5 by html5lib, holds the CSV's numbers.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <cstdlib>
#include <map>
#include "core/money.h"
#include "report/bill_fields.h"
#include "report/bill_writers.h"
#include "tests/support/bill_fixture.h"
#include "tests/support/rich_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// Two clients in two currencies, a rate change, an unrated project, notes
// with markup and quotes, and a Windows-1252 description.
Bill SampleBill(bool byDay) {
    BillIntervals in;
    in.add(1, "2026-03-02 09:00", "2026-03-02 10:01", "call <b>\"urgent\"</b> & more")
        .add(1, "2026-03-02 13:00", "2026-03-02 13:00:01", "a, b")
        .add(2, "2026-03-03 09:00", "2026-03-03 09:50")
        .add(1, "2026-03-16 22:40", "2026-03-17 01:05", "late")
        .add(3, "2026-03-18 08:00", "2026-03-18 08:33")
        .add(2, "2026-03-20 09:00", "2026-03-20 11:11");
    BillingSettings s;
    std::vector<BillingProblem> problems;
    // Project 1 bills in units of 0.1 h, rounded up, and changes its rate on 2026-03-16. By entry,
    // its late line of 2:25 becomes 2.50 h at 95.25, which is 238.125, so the sample holds an
    // amount that must be rounded before it is printed. Project 2 overrides currency, unit and
    // rounding: 50 minutes to the nearest 15 are 0.75 h, or 7500 JPY. Project 3 gets no rate from
    // either section.
    EXPECT_TRUE(ParseBillingIni("[default]\nunit = 6m\nrounding = up\ncurrency = EUR\n"
                                "[project 1]\nrate = 87.5\nrate.2026-03-16 = 95.25\n"
                                "[project 2]\nrate = 10000\ncurrency = JPY\nunit = 15m\nrounding = nearest\n",
                                &s, &problems));
    BillRequest r = BillDays("2026-03-01", "2026-03-31", byDay);
    // The descriptions are raw Windows-1252 bytes: 0xFC, 0x96, 0xE9 and 0x80 have characters
    // there, while 0x01 is a control code and 0x81 is unassigned. "Pro\x01" and "bono" must stay
    // separate literals, because the b would otherwise be read as another hex digit of the escape.
    r.projects = {{1, "M\xfcller \x96 Caf\xe9 \x80"}, {2, "Tanaka & Co"}, {3, "Pro\x01" "bono\x81"}};
    return ComputeBill(in.c, s, r);
}

// A data row keyed by the header's column names, so the tests do not depend on column order. They
// read it with at(), which throws if a column is missing.
struct CsvRow {
    std::map<std::string, std::string> f;
};

// Reads the text character by character, with quoted telling whether commas and line ends are data
// or separators. It starts with one row holding one empty field and appends to the last field of
// the last row, so empty fields are kept. The first row gives the keys and is not returned.
std::vector<CsvRow> ParseCsv(const std::string& text) {
    std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
    bool quoted = false;
    for (size_t i = 0; i < text.size(); i++) {
        const char c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one: the first is skipped by ++i and the
            // second is appended. This test has to come before the one for a closing quote, which
            // would otherwise end the field at the first of the pair.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') rows.back().back() += text[++i];
            else if (c == '"') quoted = false;
            else rows.back().back() += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            // A comma opens the next field at once, so a comma right before the line end still
            // yields an empty last field.
            rows.back().emplace_back();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            // CR LF counts as one row end, so the LF is stepped over here. A CR or LF on its own
            // falls through to the last branch and stays in the field.
            i++;
            rows.emplace_back(1);
        } else {
            rows.back().back() += c;
        }
    }
    // Each CR LF has already opened a new row, so the last one is empty. Text that did not end in
    // CR LF would lose its last real row here.
    rows.pop_back();  // after the last CR LF
    std::vector<CsvRow> out;
    for (size_t r = 1; r < rows.size(); r++) {
        EXPECT_EQ(rows[r].size(), rows[0].size()) << "row " << r;
        CsvRow row;
        // The loop is bounded by both lengths because the check above reports a short row but does
        // not stop the test.
        for (size_t k = 0; k < rows[0].size() && k < rows[r].size(); k++) row.f[rows[0][k]] = rows[r][k];
        out.push_back(row);
    }
    return out;
}

// Decimal text with digits decimals as minor units ("12.30" -> 1230).
int64_t Minor(const std::string& text) {
    // Skips whatever is not a digit, so the number of decimals printed sets the scale: "96.25"
    // gives 9625 and "7500" gives 7500. A minus sign is dropped too.
    int64_t v = 0;
    for (char c : text)
        if (c >= '0' && c <= '9') v = v * 10 + (c - '0');
    return v;
}
// A billed or actual time as printed, in seconds: "1.25" h, "1:15", "1:15:00".
int64_t Seconds(const std::string& text) {
    const size_t colon = text.find(':');
    // Decimal hours must have two decimals: "1.25" becomes 125 hundredths of an hour at 36 s each,
    // which is 4500 s, the same as "1:15".
    if (colon == std::string::npos) return Minor(text) * 36;
    const size_t second = text.find(':', colon + 1);
    const int64_t h = std::stoll(text.substr(0, colon)), m = std::stoll(text.substr(colon + 1, 2));
    return h * 3600 + m * 60 + (second == std::string::npos ? 0 : std::stoll(text.substr(second + 1)));
}

// Adds up the line rows while walking down the CSV and compares as soon as a total or grand row
// comes. This relies on the row order: a total must follow its project's lines, and a grand row
// must follow all lines in its currency.
TEST(BillFormats, CsvTotalsAreTheSumsOfItsPrintedLines) {
    BerlinTime tz;
    for (bool byDay : {false, true}) {
        std::string csv;
        AppendBillCsv(csv, SampleBill(byDay));
        const std::vector<CsvRow> rows = ParseCsv(csv);
        std::map<std::string, int64_t> amount, billed, actual, grandAmount, grandBilled, grandActual;
        size_t totals = 0, grands = 0;
        for (const CsvRow& r : rows) {
            // The currency is part of the key because a project can have a total for each of its
            // currencies. For unrated lines it is empty, which gives those hours a key of their
            // own.
            const std::string key = r.f.at("id") + "/" + r.f.at("currency");
            const std::string cur = r.f.at("currency");
            if (r.f.at("kind") == "line") {
                // An amount without a rate counts as 0 here and in the totals below, while its
                // hours are still summed and compared.
                amount[key] += r.f.at("amount") == NO_RATE ? 0 : Minor(r.f.at("amount"));
                billed[key] += Seconds(r.f.at("billed"));
                actual[key] += Seconds(r.f.at("actual"));
                grandAmount[cur] += r.f.at("amount") == NO_RATE ? 0 : Minor(r.f.at("amount"));
                grandBilled[cur] += Seconds(r.f.at("billed"));
                grandActual[cur] += Seconds(r.f.at("actual"));
            } else if (r.f.at("kind") == "total") {
                totals++;
                EXPECT_EQ(r.f.at("amount") == NO_RATE ? 0 : Minor(r.f.at("amount")), amount[key]) << key;
                EXPECT_EQ(Seconds(r.f.at("billed")), billed[key]) << key;
                EXPECT_EQ(Seconds(r.f.at("actual")), actual[key]) << key;
            } else {
                ASSERT_EQ(r.f.at("kind"), "grand");
                grands++;
                EXPECT_EQ(r.f.at("amount") == NO_RATE ? 0 : Minor(r.f.at("amount")), grandAmount[cur]) << cur;
                EXPECT_EQ(Seconds(r.f.at("billed")), grandBilled[cur]) << cur;
                EXPECT_EQ(Seconds(r.f.at("actual")), grandActual[cur]) << cur;
            }
        }
        // One each for project 1 in EUR, project 2 in JPY and project 3 without a rate.
        EXPECT_EQ(totals, 3u);
        EXPECT_EQ(grands, 3u);  // EUR, JPY, no rate
        // The search text stops before a closing quote because by day the notes of 2026-03-02 are
        // joined into one field, so more text follows "more".
        EXPECT_NE(csv.find(",\"call <b>\"\"urgent\"\"</b> & more"), std::string::npos);
        EXPECT_NE(csv.find("M\u00fcller \u2013 Caf\u00e9 \u20ac"), std::string::npos);
    }
}

// WriteBill writes the CSV a project at a time: what reaches the file is
// AppendBillCsv's text byte for byte, for a bill long enough to be written
// in several pieces as for a short one.
TEST(BillFormats, CsvWrittenInPiecesIsTheWholeText) {
    BerlinTime tz;
    // One day gives three lines and 400 days give 1200, the last on 2027-02-04, well inside the
    // period requested below.
    for (int days : {1, 400}) {
        BillIntervals in;
        for (int d = 0; d < days; d++)
            for (uint32_t p = 1; p <= 3; p++) {
                const int32_t start = LocalMoment("2026-01-01 09:00") + d * 86400 + int32_t(p) * 3600;
                CorrectedInterval i;
                i.projectId = p;
                i.start = start;
                i.stop = start + 1234;
                in.c.intervals.push_back(i);
            }
        BillingSettings s;
        std::vector<BillingProblem> problems;
        ASSERT_TRUE(ParseBillingIni("[default]\nrate = 99.5\ncurrency = EUR\nunit = 6m\n", &s, &problems));
        BillRequest r = BillDays("2026-01-01", "2027-12-31");
        r.projects = {{1, "One"}, {2, "Two, \"quoted\""}, {3, "Three"}};
        const Bill b = ComputeBill(in.c, s, r);
        std::string whole;
        AppendBillCsv(whole, b);
        TempDir dir;
        FILE* f = std::fopen("bill.csv", "wb");
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(WriteBill(f, b, BILL_CSV));
        // The file must be closed before it is read back, or buffered output could be missing from
        // the comparison.
        std::fclose(f);
        EXPECT_EQ(ReadTextFile("bill.csv"), whole) << days;
        if (days > 1) {
            // Without this floor the long case could shrink to a text that fits into one piece,
            // and the comparison would say nothing about the joins.
            EXPECT_GT(whole.size(), size_t(1) << 16);
        }
    }
}

// Checks upwards in steps: a line's printed amount against its minor units, the lines against
// their project's totals, and those totals against the bill's. A null currency is kept under the
// empty string.
TEST(BillFormats, JsonTotalsAreTheSumsOfItsLinesInMinorUnits) {
    BerlinTime tz;
    std::string text;
    AppendBillJson(text, SampleBill(true));
    const nlohmann::json j = nlohmann::json::parse(text);
    EXPECT_EQ(j["from"], "2026-03-01");
    EXPECT_EQ(j["to"], "2026-03-31");
    EXPECT_EQ(j["unrated"], nlohmann::json::array({3}));
    std::map<std::string, int64_t> grand;
    for (const auto& p : j["projects"]) {
        std::map<std::string, int64_t> sum, billed;
        for (const auto& l : p["lines"]) {
            const std::string cur = l["currency"].is_null() ? "" : l["currency"].get<std::string>();
            if (!l["amount_minor"].is_null()) {
                sum[cur] += l["amount_minor"].get<int64_t>();
                EXPECT_EQ(Minor(l["amount"]), l["amount_minor"].get<int64_t>());
            }
            billed[cur] += l["billed_seconds"].get<int64_t>();
            EXPECT_EQ(Seconds(l["billed"]), l["billed_seconds"].get<int64_t>());
        }
        for (const auto& t : p["totals"]) {
            const std::string cur = t["currency"].is_null() ? "" : t["currency"].get<std::string>();
            EXPECT_EQ(t["billed_seconds"].get<int64_t>(), billed[cur]);
            // The hours of an unrated total have been compared by now; it has no amount to add to
            // the grand sums.
            if (t["amount_minor"].is_null()) continue;
            EXPECT_EQ(t["amount_minor"].get<int64_t>(), sum[cur]);
            grand[cur] += t["amount_minor"].get<int64_t>();
        }
    }
    for (const auto& t : j["totals"]) {
        // This skip must come first: the unrated total's null currency could not be converted to
        // the string key used below.
        if (t["amount_minor"].is_null()) continue;
        EXPECT_EQ(t["amount_minor"].get<int64_t>(), grand[t["currency"]]);
    }
    EXPECT_EQ(j["projects"][0]["description"], "M\u00fcller \u2013 Caf\u00e9 \u20ac");
}

TEST(BillFormats, TextShowsTheCsvFiguresAndNamesTheProjectWithoutARate) {
    BerlinTime tz;
    const Bill b = SampleBill(false);
    std::string text, csv;
    AppendBillText(text, b);
    AppendBillCsv(csv, b);
    // The two bytes without a printable character appear as visible escapes, with a real backslash
    // in the text.
    EXPECT_NE(text.find("No rate set (hours only) for: Pro\\x01bono\\u0081 (id 3)"), std::string::npos) << text;
    for (const CsvRow& r : ParseCsv(csv)) {
        // Rated amounts are looked up together with their currency, so the right figure beside the
        // wrong currency does not match. The rows include totals and grand totals as well as
        // lines.
        const std::string amount = r.f.at("amount") + (r.f.at("currency").empty() ? "" : " " + r.f.at("currency"));
        EXPECT_NE(text.find(amount), std::string::npos) << amount << "\n" << text;
        EXPECT_NE(text.find(r.f.at("billed")), std::string::npos) << r.f.at("billed");
    }
}

// The HTML and the CSV of one bill: read_bill_html.py parses the page with
// html5lib (errors are failures), checks that it fetches and runs nothing,
// and compares every line's and total's figures with the CSV.
TEST(BillFormats, HtmlPageParsesAsHtml5AndHoldsTheCsvFigures) {
    BerlinTime tz;
    TempDir dir;
    for (bool byDay : {false, true}) {
        const Bill b = SampleBill(byDay);
        std::string html, csv;
        AppendBillHtml(html, b);
        AppendBillCsv(csv, b);
        ASSERT_TRUE(WriteTextFile(dir.file("bill.html"), html));
        ASSERT_TRUE(WriteTextFile(dir.file("bill.csv"), csv));
        // Both output streams go to out.txt, so the script's complaints can be shown when its exit
        // status is not 0.
        const std::string cmd = std::string(PYTHON3) + " " + READ_BILL_HTML + " " + dir.file("bill.html") + " " +
                                dir.file("bill.csv") + " > " + dir.file("out.txt") + " 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << ReadTextFile(dir.file("out.txt"));
        EXPECT_EQ(html.find("<script"), std::string::npos);
        EXPECT_NE(html.find("call &lt;b&gt;&quot;urgent&quot;&lt;/b&gt; &amp; more"), std::string::npos);
        // HTML5 treats references to control characters as parse errors, so both bytes appear as
        // U+FFFD instead.
        EXPECT_NE(html.find("<h1>Pro&#xFFFD;bono&#xFFFD;</h1>"), std::string::npos);
    }
}

}  // namespace
