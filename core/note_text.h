// The rule for the text of a note on an interval: well-formed UTF-8, one line
// of at most 500 characters (code points), no control characters. The same
// rule holds for a note a command takes and for one read back from client.prc,
// so every reader can hand a note on as it is (to a terminal, CSV or JSON).
#pragma once
#include <cstddef>
#include <string_view>

constexpr size_t NOTE_MAX_CHARACTERS = 500;

enum NoteFault {
    NOTE_OK = 0,
    NOTE_NOT_UTF8,  // a byte sequence that is not well-formed UTF-8 (overlong, surrogate, cut short)
    NOTE_TOO_LONG,  // more than NOTE_MAX_CHARACTERS characters
    NOTE_CONTROL,   // C0 or C1 control characters, DEL, or the line and paragraph separators
};

// What is wrong with text as a note; NOTE_OK for the empty text (a note that
// clears the one before).
NoteFault CheckNoteText(std::string_view text);
