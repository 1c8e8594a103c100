// The editor's file access: reading a whole file with a size limit, and
// saving through a temporary file beside it that is renamed into place, so a
// crash or a full disk in the middle of a save never loses the old file.
// Plain POSIX, no window code.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Files larger than this are refused rather than read into memory.
constexpr size_t kMaxFileBytes = size_t(64) << 20;

enum class ReadStatus { Ok, Missing, Failed };

struct FileRead {
    ReadStatus status = ReadStatus::Failed;
    std::string bytes;  // the whole file when Ok
    std::string error;  // why it could not be read when Failed
};

// Reads a regular file whole. A file that does not exist is Missing; a
// directory, device, pipe, a file over limit bytes or any read error is
// Failed with a reason fit for a message box. Never blocks on a pipe.
FileRead ReadWholeFile(const std::string& path, size_t limit = kMaxFileBytes);

// Replaces (or creates) path with bytes: written to a new file in the same
// folder, flushed to disk, given the old file's permissions, then renamed
// over it. A symbolic link is followed, so its target is what changes.
// Returns "" on success, else the reason; on failure the old file is intact
// and no temporary file is left behind.
std::string WriteFileReplacing(const std::string& path, std::string_view bytes);

// The folder for what the editor keeps of its own (copies of unsaved changes
// that cannot go beside their file): $XDG_STATE_HOME/vellmora when that
// variable holds an absolute path, else ~/.local/state/vellmora. "" when no
// home folder is known.
std::string StateFolder();

// Writes bytes to a new private (0600) file in folder, which is made (0700,
// with its parents) when missing. The file is named name, or, when that is
// taken, name with ".2", ".3", ... before its last extension, so an earlier
// file is never replaced. Returns the path written, or "" with the reason in
// *error; nothing is left behind on failure.
std::string WriteNewFileIn(const std::string& folder, const std::string& name, std::string_view bytes,
                           std::string* error);
