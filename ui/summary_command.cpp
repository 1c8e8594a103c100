// The summary command around the report writer: the project-file check, the
// period dialog, the stop of every timer, the report, and the question whether
// to view it. Every failure the user must learn of is a box with the texts below.
#include "ui/summary_command.h"
#include "core/data_files.h"
#include "core/project_file.h"
#include "core/stop_all.h"
#include "report/report_writer.h"
#include "report/viewer.h"
#include "res/client.h"
#include "ui/files_changed.h"
#include "ui/stop_failed_box.h"
#include "ui/summary_dialog.h"

namespace {

constexpr const char* SUMMARY_CAPTION = " Project Summary ";

// Shows what became of the report; TRUE when it was written and may be viewed.
bool scReportWritten(HWND hwnd, int result) {
    switch (result) {
    case REPORT_WRITTEN:
        return true;
    case REPORT_FAILED:
        WinMessageBox(HWND_DESKTOP, hwnd, "The report file PRINTFL.DAT could not be written", SUMMARY_CAPTION,
                      0, MB_OK | MB_ERROR);
        return false;
    case REPORT_UNREADABLE:
        WinMessageBox(HWND_DESKTOP, hwnd, "The report could not read the data files", SUMMARY_CAPTION, 0,
                      MB_OK | MB_ERROR);
        return false;
    default:  // REPORT_NO_MEMORY: the command ends without a word
        return false;
    }
}

}  // namespace

void SummaryCommand(HWND hwnd) {
    // One id per record: (size x 4) / 64 bytes, none at all under 16 bytes.
    ULONG size = RefreshProjectFileSize();
    DosBuffer ids = DosAllocBuffer(size / 16);
    if (!ids) {
        WinMessageBox(HWND_DESKTOP, hwnd, "A Project Must Exist", " --Empty Project File", 0, MB_OK);
        return;
    }
    SummaryRequest request;
    request.selectedIds = reinterpret_cast<ULONG*>(ids.get());
    if (WinDlgBox(HWND_DESKTOP, hwnd, SummaryDlgProc, 0, IDD_SUMMARY, &request) != 1) return;

    int failed = StopAllTimers();
    FilesChanged();
    if (failed != 0) {
        ShowStopAllFailed(hwnd);
        return;
    }
    int result = WriteSummaryReport(request.selectedIds, request.count);
    ids = DosBuffer{};
    if (!scReportWritten(hwnd, result)) return;
    if (WinMessageBox(HWND_DESKTOP, hwnd, "", " View Summary Output ", 0, MB_YESNO) != MBID_YES) return;
    ViewSummaryCommand();
}

void ViewSummaryCommand() { StartViewer(); }
