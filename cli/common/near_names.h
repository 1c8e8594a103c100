// A name typed almost right: the projects whose description differs from it
// only by a dash, a quote, case or an accent (codepage_fold.h), for the line
// that refuses the name.
#pragma once
#include <string>
#include <vector>
#include "cli/common/projects.h"

// "did you mean 'Müller GmbH – Vertrag' (id 7)?" naming each id once (its
// first such record, in file order; several joined by ", " and " or "), or ""
// when no description comes close. bytes is the name in Windows-1252.
std::string DidYouMean(const std::vector<CliProject>& projects, const std::string& bytes);
