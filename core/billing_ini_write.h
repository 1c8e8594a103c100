// Changing billing.ini: one setting at a time, every other line, comment and
// unknown key left as it stands, and the file replaced in one step (written
// beside it, synced, renamed over it), so a reader sees the old file or the new.
#pragma once
#include <string>
#include <vector>
#include "core/billing_settings.h"

struct BillingChange {
    bool isDefault = false;
    uint32_t projectId = 0;
    std::string description;  // UTF-8; the comment above a new [project ID] section
    BillingKey key = BK_RATE;
    int32_t fromDay = BILLING_ALWAYS;  // a dated value: key.YYYY-MM-DD
    std::string value;                 // as ParseBillingValue takes it
};

// The text with each change made in turn: the key's line in its section
// rewritten as `key = value`, or a new line after the section's last
// setting, or a new section at the end (a project's with its description as
// a comment). The values are not checked here.
std::string ChangedBillingIni(const std::string& text, const std::vector<BillingChange>& changes);
// Replaces the file at path with text; false with a reason when it cannot.
bool WriteBillingIni(const std::string& path, const std::string& text, std::string* why);
