// The correction operations on the open data files, the one path of every
// caller (the window's session-bus service, vellmora's commands, the History
// dialog): read the log, client.prc and the project file, lay the
// corrections over the log (CorrectedIntervalsIn), check (correction_checks.h),
// then append one record to client.prc and sync it. Nothing is written
// before the last check passed; a failed or short append is cut back, and
// client.prc is made by the first correction only. The log and the project
// file are never written here.
//
// An interval is named by its stable name (IntervalName), which a caller
// finds from a handle or a moment in the same overlay (ReadCorrectedFiles).
// Moments are the log's seconds; "now" is the file layer's clock.
#pragma once
#include <cstdint>
#include <string>
#include "core/correction_checks.h"
#include "core/corrected_intervals.h"
#include "core/corrections.h"
#include "dos.h"

enum CorrectionOpError {
    COP_OK = 0,
    COP_REFUSED,       // a check refused it: check.refusal says why
    COP_READ_FAILED,   // a data file could not be read
    COP_FILE_DAMAGED,  // client.prc ends in a torn or damaged record at fileAt: nothing is appended behind it
    COP_WRITE_FAILED,  // the append or its sync failed: client.prc is as it was
};

struct CorrectionOpResult {
    CorrectionOpError error = COP_OK;
    CorrectionCheck check;               // the checks' verdict (COP_REFUSED: the refusal)
    uint32_t serial = 0;                 // the record written (or that would have been)
    IntervalName target;                 // the interval acted on; an add's is {BY_ADDED, serial}
    uint32_t undone = 0;                 // Undo: the serial it reverted
    CorrectionFileEnd fileEnd = CF_END;  // COP_FILE_DAMAGED: CF_TORN or CF_DAMAGED
    uint32_t fileAt = 0;                 // COP_FILE_DAMAGED: where client.prc's whole records end
};

// The files as an operation sees them, read once: the project file, the
// overlay, and client.prc, whose records the overlay reads in place. A
// caller that must find the interval first (vellmora's commands) reads them
// with ReadCorrectionFiles, finds it in corrected and hands the same files to
// the operation; the operations without files read them themselves. After an
// operation that wrote its record, the record is counted (and in the records,
// once decoded) and corrected is the overlay with it where the operation was
// asked to lay it (layAfter).
struct CorrectionFiles {
    Corrected corrected;  // the overlay, without its notes (WITHOUT_NOTES): no operation shows one
    // client.prc: its end (end, endOffset) always; its records only once
    // CorrectionRecords has decoded them.
    CorrectionFile file;
    uint32_t recordCount = 0;         // its whole records, with those written since the read
    DosBuffer prc;                    // its bytes as read
    std::vector<Correction> written;  // records written since, while the records are not decoded
    bool recordsRead = false;         // file.records holds every record
    std::vector<LogInterval> raw;     // the log's intervals, read only for an overlay laid again
    bool rawRead = false;             // raw holds them
    DosBuffer projects;
    CorrectionOpResult read;  // COP_READ_FAILED or COP_FILE_DAMAGED (with its end), else COP_OK
    bool layAfter = false;    // lay the overlay again once the record is written
};
// Reads the three files and lays the overlay (also over a client.prc that
// ends torn or damaged, whose whole records are laid). False when a file
// could not be read (f.read.error COP_READ_FAILED).
bool ReadCorrectionFiles(CorrectionFiles& f);
// client.prc's records (those written since the read too), decoded on the
// first call: for an undo, and for an overlay laid again.
const CorrectionFile& CorrectionRecords(CorrectionFiles& f);

// Sets the note of the named interval (the running one too), replacing an
// earlier one; an empty text clears it.
CorrectionOpResult NoteInterval(const IntervalName& target, const std::string& note);
// A closed interval of projectId from..to with its note (may be empty).
CorrectionOpResult AddInterval(uint32_t projectId, int32_t from, int32_t to, const std::string& note);
// Moves an edge or gives the interval to another project: fields of
// CHANGE_FROM, CHANGE_TO, CHANGE_PROJECT with their values.
CorrectionOpResult ChangeInterval(const IntervalName& target, uint32_t fields, int32_t from, int32_t to,
                                  uint32_t projectId);
CorrectionOpResult RemoveInterval(const IntervalName& target);
// Reverts the latest correction not undone yet (NextUndo). Refused as an add
// would be (CX_OVERLAP, CX_RUNNING_OVERLAP) when what it puts back would
// overlap an interval of its project added or moved since.
CorrectionOpResult UndoCorrection();
// The same operations on files read by ReadCorrectionFiles (each reads them
// otherwise and goes on here).
CorrectionOpResult NoteInterval(CorrectionFiles& f, const IntervalName& target, const std::string& note);
CorrectionOpResult AddInterval(CorrectionFiles& f, uint32_t projectId, int32_t from, int32_t to,
                               const std::string& note);
CorrectionOpResult ChangeInterval(CorrectionFiles& f, const IntervalName& target, uint32_t fields,
                                  int32_t from, int32_t to, uint32_t projectId);
CorrectionOpResult RemoveInterval(CorrectionFiles& f, const IntervalName& target);
CorrectionOpResult UndoCorrection(CorrectionFiles& f);

// The overlay of the open files, as the operations see it: the log and
// client.prc read and laid over (file, where given, gets client.prc's
// records). False when either cannot be read.
bool ReadCorrectedFiles(Corrected* out, CorrectionFile* file = nullptr);
// The index in c.intervals of the interval named name, or -1.
int64_t FindNamed(const Corrected& c, const IntervalName& name);

// The line for a result that is not COP_OK. name: the description (UTF-8)
// of r.check.projectId's project, "" when unknown.
std::string CorrectionOpErrorText(const CorrectionOpResult& r, const std::string& name);
// The last part of its D-Bus error name under org.vellmora.Vellmora1.Error.:
// a refusal's CorrectionRefusalName, else ReadFailed, Damaged, WriteFailed.
const char* CorrectionOpErrorName(const CorrectionOpResult& r);
