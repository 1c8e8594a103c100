// The editor window in process, headless: a missing file opens empty and
// saving creates it, saving keeps the read encoding and the text as shown,
// the held-back lines of a large file are saved too, the close warning's
// three answers, and find.
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include "tests/support/temp_dir.h"
#include "tools/epm/epm_codec.h"
#include "tools/epm/epm_file.h"
#include "tools/epm/epm_window.h"

namespace {

using namespace std::string_literals;

// Opens path as epm.exe does; finished says whether the held-back lines are
// added at once, as after the first page.
std::unique_ptr<EpmWindow> Open(const std::string& path, bool finished = true) {
    const FileRead r = ReadWholeFile(path);
    EXPECT_NE(r.status, ReadStatus::Failed) << r.error;
    auto window = std::make_unique<EpmWindow>(path, DecodeText(r.bytes), r.status == ReadStatus::Missing);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    if (finished) window->finishLoading();
    return window;
}

// Types text at the end of the editor as key presses (any characters).
void TypeAtEnd(EpmWindow* window, const QString& text) {
    QPlainTextEdit* editor = window->editor();
    editor->moveCursor(QTextCursor::End);
    for (const QChar ch : text) {
        const bool newline = ch == QLatin1Char('\n');
        QTest::sendKeyEvent(QTest::KeyAction::Click, editor, newline ? Qt::Key_Return : Qt::Key_unknown,
                            newline ? QStringLiteral("\r") : QString(ch), Qt::NoModifier);
    }
}

// Answers the next message box with the given button and tells what it said.
// Its polling stops when it goes out of scope.
class BoxAnswer {
public:
    explicit BoxAnswer(QMessageBox::StandardButton button) : button_(button) { poll(); }
    QString text;  // empty while no box came

private:
    void poll() {
        QTimer::singleShot(10, &context_, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                text = box->text();
                box->button(button_)->click();
            } else if (++tries_ < 200) {
                poll();
            }
        });
    }
    QMessageBox::StandardButton button_;
    int tries_ = 0;
    QObject context_;
};

TEST(EpmWindow, MissingFileOpensEmptyAndCtrlSCreatesIt) {
    TempDir dir;
    auto window = Open(dir.file("notes.txt"));
    EXPECT_EQ(window->editor()->document()->characterCount(), 1);  // just the end of the document
    EXPECT_EQ(window->windowTitle(), "notes.txt[*]");
    EXPECT_FALSE(window->isModified());
    EXPECT_FALSE(FileExists(dir.file("notes.txt")));

    QTest::keyClicks(window->editor(), "hello");
    QTest::keyClick(window->editor(), Qt::Key_Return);
    QTest::keyClicks(window->editor(), "world");
    EXPECT_TRUE(window->isModified());
    QTest::keyClick(window->editor(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ReadTextFile(dir.file("notes.txt")), "hello\nworld");
    EXPECT_FALSE(window->isModified());
}

struct SaveCase {
    const char* name;
    std::string file;
    const char* typed;  // UTF-8, typed at the end
    std::string saved;
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class SaveTable : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SaveTable, SavesTheTextAsShownInTheEncodingItWasRead) {
    const SaveCase& c = GetParam();
    TempDir dir;
    WriteTextFile(dir.file("f"), c.file);
    auto window = Open(dir.file("f"));
    TypeAtEnd(window.get(), QString::fromUtf8(c.typed));
    BoxAnswer save(QMessageBox::Save);  // the report is not plain text: keep the text shown
    ASSERT_TRUE(window->save());
    EXPECT_EQ(ReadTextFile(dir.file("f")), c.saved);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SaveTable,
    ::testing::Values(SaveCase{"Windows1252StaysWindows1252", "caf\xE9\n", "\xC3\xBC", "caf\xE9\n\xFC"},
                      SaveCase{"Utf8StaysUtf8", "caf\xC3\xA9\n", "\xC3\xBC", "caf\xC3\xA9\n\xC3\xBC"},
                      SaveCase{"NoBreakSpaceKept",
                               "a\xA0"
                               "b",
                               "c",
                               "a\xA0"
                               "bc"},
                      SaveCase{"LineBreaksSavedAsLf", "x\r\ny\xE9\rz\n\r", "!", "x\ny\xE9\nz\n!"},
                      SaveCase{"NulsAndReportBreaksGone", "\n\rAudit\0\0\r\0\n  1.50 Hours \n\0\0"s, "!",
                               "\nAudit\n\n  1.50 Hours \n!"}),
    [](const ::testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

// What a save keeps of the file it was given: its byte-order mark, its bytes
// when nothing changed, and, for a file that was not plain text (NULs,
// control bytes), nothing until the user agrees to keep only the text shown.
struct KeepCase {
    const char* name;
    std::string file;
    const char* typed;                   // UTF-8, typed at the end
    QMessageBox::StandardButton answer;  // NoButton: no question may come
    bool saved;                          // what save() returns
    std::string after;
};

void PrintTo(const KeepCase& c, std::ostream* os) { *os << c.name; }

class KeepTable : public ::testing::TestWithParam<KeepCase> {};

TEST_P(KeepTable, SaveKeepsWhatTheFileHeld) {
    const KeepCase& c = GetParam();
    TempDir dir;
    WriteTextFile(dir.file("f"), c.file);
    auto window = Open(dir.file("f"));
    TypeAtEnd(window.get(), QString::fromUtf8(c.typed));
    const bool asks = c.answer != QMessageBox::NoButton;
    BoxAnswer answer(asks ? c.answer : QMessageBox::Cancel);
    EXPECT_EQ(window->save(), c.saved);
    if (asks) {
        EXPECT_EQ(answer.text, "This file is not plain text; saving keeps only the text shown");
    } else {
        EXPECT_EQ(answer.text, "") << "no question";
    }
    EXPECT_EQ(ReadTextFile(dir.file("f")), c.after);
    EXPECT_EQ(FileNamesIn(dir.path()), std::vector<std::string>{"f"});
}

const auto NoBox = QMessageBox::NoButton;

INSTANTIATE_TEST_SUITE_P(
    Files, KeepTable,
    ::testing::Values(
        KeepCase{"ByteOrderMarkKept",
                 "\xEF\xBB\xBF"
                 "caf\xC3\xA9\n",
                 "!", NoBox, true,
                 "\xEF\xBB\xBF"
                 "caf\xC3\xA9\n!"},
        KeepCase{"UnchangedCrLfNotRewritten", "a\r\nb\r\n", "", NoBox, true, "a\r\nb\r\n"},
        KeepCase{"UnchangedReportNotRewritten", "\n\rAudit\0\0\r\0\n  1.50 Hours \n\0\0"s, "", NoBox, true,
                 "\n\rAudit\0\0\r\0\n  1.50 Hours \n\0\0"s},
        KeepCase{"NulsAskAndCancelKeepsTheFile", "a\0b"s, "x", QMessageBox::Cancel, false, "a\0b"s},
        KeepCase{"NulsAskAndSaveKeepsTheTextShown", "a\0b"s, "x", QMessageBox::Save, true, "abx"},
        KeepCase{"ControlBytesAsk",
                 "\x7F"
                 "ELF\x01\x02",
                 "x", QMessageBox::Save, true,
                 "\x7F"
                 "ELF\x01\x02x"},
        KeepCase{"UnassignedWindows1252ByteAsks", "caf\xE9\x81", "x", QMessageBox::Save, true,
                 "caf\xE9\x81x"},
        KeepCase{"TabsAndFormFeedsArePlainText", "tab\there\f\n", "x", NoBox, true, "tab\there\f\nx"},
        KeepCase{"Windows1252HoldsEuroAndDashes", "5 \x80 caf\xE9", "\xE2\x80\x93\xE2\x80\x9C", NoBox, true,
                 "5 \x80 caf\xE9\x96\x93"}),
    [](const ::testing::TestParamInfo<KeepCase>& info) { return std::string(info.param.name); });

// Nothing changed, but the file is gone (removed while open): Save puts it back.
TEST(EpmWindow, SaveWithNoChangeWritesAFileThatWasRemoved) {
    TempDir dir;
    WriteTextFile(dir.file("f"), "a\r\nb");
    auto window = Open(dir.file("f"));
    std::filesystem::remove(dir.file("f"));
    EXPECT_TRUE(window->save());
    EXPECT_EQ(ReadTextFile(dir.file("f")), "a\nb");
}

// Once kept as text, the file is plain text: the next save asks nothing.
TEST(EpmWindow, AFileSavedAsTextAsksNoMore) {
    TempDir dir;
    WriteTextFile(dir.file("f"), "a\0b"s);
    auto window = Open(dir.file("f"));
    TypeAtEnd(window.get(), "x");
    {
        BoxAnswer save(QMessageBox::Save);
        ASSERT_TRUE(window->save());
    }
    TypeAtEnd(window.get(), "y");
    BoxAnswer none(QMessageBox::Cancel);
    EXPECT_TRUE(window->save());
    EXPECT_EQ(none.text, "");
    EXPECT_EQ(ReadTextFile(dir.file("f")), "abxy");
}

TEST(EpmWindow, Windows1252ThatCannotHoldTheTextAsksAndSavesUtf8) {
    TempDir dir;
    WriteTextFile(dir.file("f"), "caf\xE9");
    auto window = Open(dir.file("f"));
    TypeAtEnd(window.get(), QString::fromUtf8(" 5 \xE2\x82\xAC \xE6\x97\xA5"));
    {
        BoxAnswer cancel(QMessageBox::Cancel);
        EXPECT_FALSE(window->save());
        EXPECT_TRUE(cancel.text.contains("Windows-1252")) << cancel.text.toStdString();
    }
    EXPECT_EQ(ReadTextFile(dir.file("f")), "caf\xE9");
    EXPECT_TRUE(window->isModified());
    BoxAnswer save(QMessageBox::Save);
    EXPECT_TRUE(window->save());
    EXPECT_EQ(ReadTextFile(dir.file("f")), "caf\xC3\xA9 5 \xE2\x82\xAC \xE6\x97\xA5");
    EXPECT_EQ(window->encoding(), TextEncoding::Utf8);
}

// The editor takes a large file's first lines at once and the rest after the
// first page; a save or an emergency copy before that still holds every line.
TEST(EpmWindow, LinesHeldBackForTheFirstPageAreSavedToo) {
    TempDir dir;
    std::string text;
    for (int i = 0; i < 3 * EpmWindow::kFirstLines; ++i) text += "line " + std::to_string(i) + "\n";
    WriteTextFile(dir.file("big"), text);
    {
        auto window = Open(dir.file("big"), false);
        TypeAtEnd(window.get(), "x");  // lands after the first lines, before the rest
        EXPECT_EQ(window->writeUnsaved().path, dir.file("big.unsaved"));
        EXPECT_TRUE(window->isModified());
    }
    EXPECT_EQ(ReadTextFile(dir.file("big.unsaved")).size(), text.size() + 1);
    auto window = Open(dir.file("big"), false);
    ASSERT_TRUE(window->save());
    EXPECT_EQ(ReadTextFile(dir.file("big")), text);
    EXPECT_FALSE(window->isModified());
}

TEST(EpmWindow, UnsavedCopyGoesBesideTheFileInUtf8WhenWindows1252CannotHoldIt) {
    TempDir dir;
    WriteTextFile(dir.file("PRINTFL.DAT"), "K\xF6ln");
    auto window = Open(dir.file("PRINTFL.DAT"));
    EXPECT_EQ(window->unsavedPath(), dir.file("PRINTFL.DAT.unsaved"));
    TypeAtEnd(window.get(), QString::fromUtf8("\xE2\x82\xAC\xE6\x97\xA5"));
    EXPECT_EQ(window->writeUnsaved().path, dir.file("PRINTFL.DAT.unsaved"));
    EXPECT_EQ(ReadTextFile(dir.file("PRINTFL.DAT.unsaved")), "K\xC3\xB6ln\xE2\x82\xAC\xE6\x97\xA5");
    EXPECT_EQ(ReadTextFile(dir.file("PRINTFL.DAT")), "K\xF6ln");
}

TEST(EpmWindow, SaysWhereChangesOfAnEarlierSessionWereKept) {
    TempDir dir;
    WriteTextFile(dir.file("PRINTFL.DAT"), "report");
    EXPECT_EQ(Open(dir.file("PRINTFL.DAT"))->statusBar()->currentMessage(), "");
    WriteTextFile(dir.file("PRINTFL.DAT.unsaved"), "typed");
    EXPECT_TRUE(Open(dir.file("PRINTFL.DAT"))->statusBar()->currentMessage().contains("PRINTFL.DAT.unsaved"));
}

struct CloseCase {
    const char* name;
    QMessageBox::StandardButton answer;
    bool closes;
    std::string fileAfter;
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class CloseTable : public ::testing::TestWithParam<CloseCase> {};

TEST_P(CloseTable, ClosingUnsavedChangesWarnsFirst) {
    const CloseCase& c = GetParam();
    TempDir dir;
    WriteTextFile(dir.file("f.txt"), "old");
    auto window = Open(dir.file("f.txt"));
    TypeAtEnd(window.get(), " new");
    BoxAnswer answer(c.answer);
    window->close();
    EXPECT_TRUE(answer.text.contains("not saved")) << answer.text.toStdString();
    EXPECT_EQ(window->isVisible(), !c.closes);
    EXPECT_EQ(ReadTextFile(dir.file("f.txt")), c.fileAfter);
    EXPECT_EQ(window->editor()->toPlainText(), "old new");
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseTable,
                         ::testing::Values(CloseCase{"Save", QMessageBox::Save, true, "old new"},
                                           CloseCase{"Discard", QMessageBox::Discard, true, "old"},
                                           CloseCase{"Cancel", QMessageBox::Cancel, false, "old"}),
                         [](const ::testing::TestParamInfo<CloseCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(EpmWindow, ClosingWithoutChangesAsksNothing) {
    TempDir dir;
    WriteTextFile(dir.file("f.txt"), "old");
    auto window = Open(dir.file("f.txt"));
    BoxAnswer answer(QMessageBox::Cancel);
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(answer.text.isEmpty());
}

TEST(EpmWindow, CtrlFThenF3FindsEachMatchAndWrapsAround) {
    TempDir dir;
    WriteTextFile(dir.file("f"), "one two One\nthree one");
    auto window = Open(dir.file("f"));
    QTest::keyClick(window->editor(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(window->findField()->isVisible());
    EXPECT_TRUE(window->findField()->hasFocus());
    QTest::keyClicks(window->findField(), "one");
    QTest::keyClick(window->findField(), Qt::Key_Return);

    auto selectionStart = [&] { return window->editor()->textCursor().selectionStart(); };
    EXPECT_EQ(selectionStart(), 0);
    QTest::keyClick(window->editor(), Qt::Key_F3);
    EXPECT_EQ(selectionStart(), 8);  // case does not matter unless asked
    QTest::keyClick(window->editor(), Qt::Key_F3);
    EXPECT_EQ(selectionStart(), 18);
    QTest::keyClick(window->editor(), Qt::Key_F3);
    EXPECT_EQ(selectionStart(), 0);  // wrapped around
    QTest::keyClick(window->editor(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(selectionStart(), 18);  // backwards, wrapped again

    window->findField()->setText("absent");
    EXPECT_FALSE(window->findNext(false));
    EXPECT_EQ(selectionStart(), 18);  // the last match stays selected
}

}  // namespace
