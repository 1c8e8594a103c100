// billing.ini as vellmora finds it: beside client.pro, read whole, every bad
// line said on stderr with its number and key.
#pragma once
#include <string>
#include "cli/common/context.h"
#include "core/billing_settings.h"

// The path of billing.ini beside the project file at proPath.
std::string BillingIniPathBeside(const std::string& proPath);
// Reads billing.ini at path into out, and its bytes into text when given (a
// missing file: no rates, no bytes, and *there false). False, after one line
// per problem on ctx.err ("vellmora: billing.ini: line 4: rate: ..."), when
// it cannot be read or has a bad line.
bool ReadCliBilling(const CliContext& ctx, const std::string& path, BillingSettings& out,
                    std::string* text = nullptr, bool* there = nullptr);
