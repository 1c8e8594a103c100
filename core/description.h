// The rule of a project's description, for every place that makes one (the
// write commands, the import, the timer operations): 1 to 50 bytes of the
// files' single-byte code page (Windows-1252), no NUL.
#pragma once
#include <string>

// True when bytes can be a description as they are.
bool DescriptionFits(const std::string& bytes);

// A description given as UTF-8, in the files' code page, with each way it
// breaks the rule.
struct DescriptionCheck {
    std::string bytes;      // each character the code page lacks as '?'
    bool unmapped = false;  // a character the code page lacks
    bool nul = false;       // a NUL
    bool empty = false;
    bool tooLong = false;  // more than 50 bytes
};
DescriptionCheck CheckDescription(const std::string& utf8);

// bytes made to fit where they can: a NUL as '?', cut to 50 bytes.
std::string FittedDescription(std::string bytes);
