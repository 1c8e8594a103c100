// The words of the corrections: the one line that says why a correction was
// refused, as vellmora prints it and the window's session-bus service sends
// it as its error's message, the error's D-Bus name, and the line `check`
// gives for a correction that could not apply.
#pragma once
#include <string>
#include "core/correction_checks.h"

// The line for a check whose refusal is not CX_OK. name is the description
// (UTF-8, as the caller shows it) of r.projectId's project (the interval in
// the way belongs to it too), "" when unknown. Times as TimerOpTimeText
// writes them.
std::string CorrectionRefusalText(const CorrectionCheck& r, const std::string& name);
// The last part of the error's D-Bus name under org.vellmora.Vellmora1.Error.:
// NoSuchInterval, NoSuchProject, BadNote, BadTime, Overlap, Running,
// NoChange, NothingToUndo.
const char* CorrectionRefusalName(CorrectionRefusal refusal);
// What is wrong with the correction of problem p, for `check`: "correction N
// (offset O): ..." (the offset from the decoded records).
std::string CorrectionProblemText(const CorrectionProblem& p, const std::vector<Correction>& corrections);
