// vellmora report: the intervals of a period per project, as text, CSV or
// JSON, on stdout or into the file --output names; with --bill the bill of
// the period (also as HTML), priced by billing.ini beside client.pro.
#pragma once
#include <cstdint>
#include <limits>
#include <string>
#include <vector>
#include "cli/common/command.h"

enum ReportFormat { FORMAT_TEXT, FORMAT_CSV, FORMAT_JSON, FORMAT_HTML };

struct ReportOptions {
    bool hasFrom = false;
    int64_t from = std::numeric_limits<int64_t>::min();  // an interval counts when from < stop <= to
    int64_t to = 0;
    std::vector<std::string> projects;  // Windows-1252 descriptions
    std::vector<uint32_t> ids;
    ReportFormat format = FORMAT_TEXT;
    std::string output;  // "" for stdout
    bool includeRunning = false;
    bool bill = false;   // the bill: entries by their start, from <= start < to
    bool byDay = false;  // the bill's lines one per project and local day
};

int RunReport(const CliContext& ctx, const ReportOptions& opt);
int RunBill(const CliContext& ctx, const ReportOptions& opt);
CliCommand AddReportCommand(CLI::App& app, std::string& dir);
