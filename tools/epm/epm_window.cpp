// The editor window over one file. Decoding, encoding and the replacing save
// live in plain functions (epm_codec, epm_file); this file wires them to a
// QPlainTextEdit, the menus, the find bar and the status bar.
#include "tools/epm/epm_window.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>
#include <sys/stat.h>
#include "tools/epm/epm_file.h"

namespace {

// Gives a name for titles and messages only: "/tmp/a.txt" becomes "a.txt", and an empty path
// "Untitled". File access keeps using the undecoded path, since decoding a name that is not valid
// in the local encoding loses bytes.
QString DisplayName(const std::string& path) {
    if (path.empty()) return QStringLiteral("Untitled");
    return QFileInfo(QFile::decodeName(path.c_str())).fileName();
}

// The text in the given encoding; Windows-1252 that cannot hold it gives false.
bool EncodeShown(const QString& text, TextEncoding encoding, bool byteOrderMark, std::string* bytes) {
    // The UTF-8 copy needs a name of its own: the string_view below points into it and must not
    // outlive it.
    const QByteArray utf8 = text.toUtf8();
    return EncodeText(std::string_view(utf8.constData(), size_t(utf8.size())), encoding, byteOrderMark,
                      bytes);
}

// The last part of a path.
std::string BaseName(const std::string& path) {
    // A path without a slash is its own last part; "/tmp/a.txt.unsaved" gives "a.txt.unsaved".
    // writeUnsaved() uses this to carry the file's name into another folder.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Blocks in a nested event loop until the user answers. Where Cancel is among the buttons, Escape
// and the close button count as Cancel, so callers need to test only for the answers that let them
// go on.
QMessageBox::StandardButton ShowMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                        const QString& text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) {
    QMessageBox box(icon, title, text, buttons, parent);
    // CustomizeWindowHint switches off the default decorations, so just the hints listed here
    // remain. The flags have to be set before exec() shows the box.
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowCloseButtonHint);
    box.setDefaultButton(defaultButton);
    return QMessageBox::StandardButton(box.exec());
}

QString ShownText(const QTextDocument* document) {
    // The raw text separates blocks with U+2029, which the next step turns into '\n'. Saving and
    // the emergency copy both take their text from here, so a character changed here would be
    // changed in the file.
    QString text = document->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

// Builds the window with the first part of the text only. The order matters: editor_ must exist
// before buildMenus() connects actions to it, and the labels before showPosition() writes to them.
// onDisk_ starts false for a new or untitled text, so that save() writes it even when nothing was
// typed.
EpmWindow::EpmWindow(const std::string& path, const DecodedText& content, bool isNew)
    : encoding_(content.encoding),
      byteOrderMark_(content.byteOrderMark),
      plainText_(content.plainText),
      onDisk_(!isNew && !path.empty()) {
    editor_ = new QPlainTextEdit;
    editor_->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    editor_->setFont(font);
    editor_->setTabStopDistance(8 * QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')));
    QString text = QString::fromUtf8(content.text.data(), qsizetype(content.text.size()));
    qsizetype cut = -1;
    // Moves cut from one line break to the next until 400 are passed or one lies at index 65536 or
    // later. With lines of 20 characters the 400th break is at 400 * 21 - 1 = 8399. A first line
    // of 100000 characters stops the loop after one step, since the cut falls only on a line
    // break. When the breaks run out, cut is -1 and the whole text is shown at once.
    for (int line = 0; line < kFirstLines && cut < kFirstChars; ++line) {
        cut = text.indexOf(QLatin1Char('\n'), cut + 1);
        if (cut < 0) break;
    }
    if (cut >= 0) {
        // The held-back part keeps its leading '\n', so that appending it ends the last shown line
        // and starts a new one. In the example above the editor gets 8399 characters and
        // pendingText_ begins with the break.
        pendingText_ = text.mid(cut);
        text.truncate(cut);
    }
    editor_->setPlainText(text);

    // The widgets are made without a parent; the layout and setCentralWidget() hand them to the
    // window, which deletes them with itself.
    auto* central = new QWidget;
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(editor_);
    column->addWidget(buildFindBar());
    setCentralWidget(central);

    positionLabel_ = new QLabel;
    encodingLabel_ = new QLabel(QString::fromLatin1(EncodingName(encoding_)));
    statusBar()->addPermanentWidget(positionLabel_);
    statusBar()->addPermanentWidget(encodingLabel_);
    buildMenus();

    // The document's modified flag is the one source for the title's change mark. Typing, undoing
    // back to the saved state and saving all reach the title through this signal.
    connect(editor_->document(), &QTextDocument::modificationChanged, this, &QWidget::setWindowModified);
    connect(editor_, &QPlainTextEdit::cursorPositionChanged, this, [this] { showPosition(); });
    // path_ is not set by the initializer list, so this must run before unsavedPath() is asked
    // below.
    setPath(path);
    showPosition();
    if (isNew) statusBar()->showMessage(QStringLiteral("New file: saving creates it"));
    // Changes kept when an earlier editor on this file was told to end.
    struct stat st;
    // This message replaces the one about a new file if both apply, and it has no timeout. The
    // earlier copy is only pointed out, not loaded. For an untitled text the name looked for is
    // "untitled.unsaved" in the working directory.
    if (stat(unsavedPath().c_str(), &st) == 0)
        statusBar()->showMessage(QStringLiteral("Unsaved changes of an earlier session are in %1")
                                     .arg(QFile::decodeName(unsavedPath().c_str())));

    // About 84 columns by 36 lines, but never larger than the screen.
    const QFontMetrics metrics(font);
    QSize size(metrics.horizontalAdvance(QLatin1Char('x')) * 84 + 40, metrics.lineSpacing() * 36 + 80);
    // The limit is nine tenths of the free screen area: 1920 by 1040 allows 1728 by 936. Without a
    // primary screen the computed size is used as it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(size);
    editor_->setFocus();
}

// Edit actions go straight to the editor widget, while those that need the file or the find bar go
// through the window's methods. Close calls close(), so Ctrl+Q passes through the question in
// closeEvent() like the title bar button.
void EpmWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Save"), QKeySequence::Save, this, [this] { save(); });
    file->addAction(QStringLiteral("Save &As..."), QKeySequence(QStringLiteral("Ctrl+Shift+S")), this,
                    [this] { saveAs(); });
    file->addSeparator();
    file->addAction(QStringLiteral("&Close"), QKeySequence(QStringLiteral("Ctrl+Q")), this,
                    [this] { close(); });

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    QAction* undo =
        edit->addAction(QStringLiteral("&Undo"), QKeySequence::Undo, editor_, &QPlainTextEdit::undo);
    QAction* redo =
        edit->addAction(QStringLiteral("&Redo"), QKeySequence::Redo, editor_, &QPlainTextEdit::redo);
    // The availability signals report changes only, so the state at the start, with nothing to
    // undo or redo, is set by hand.
    undo->setEnabled(false);
    redo->setEnabled(false);
    connect(editor_, &QPlainTextEdit::undoAvailable, undo, &QAction::setEnabled);
    connect(editor_, &QPlainTextEdit::redoAvailable, redo, &QAction::setEnabled);
    edit->addSeparator();
    edit->addAction(QStringLiteral("Cu&t"), QKeySequence::Cut, editor_, &QPlainTextEdit::cut);
    edit->addAction(QStringLiteral("&Copy"), QKeySequence::Copy, editor_, &QPlainTextEdit::copy);
    edit->addAction(QStringLiteral("&Paste"), QKeySequence::Paste, editor_, &QPlainTextEdit::paste);
    edit->addAction(QStringLiteral("Select &All"), QKeySequence::SelectAll, editor_,
                    &QPlainTextEdit::selectAll);
    edit->addSeparator();
    edit->addAction(QStringLiteral("&Find..."), QKeySequence::Find, this, [this] { showFind(); });
    edit->addAction(QStringLiteral("Find &Next"), QKeySequence(Qt::Key_F3), this,
                    [this] { findNext(false); });
    edit->addAction(QStringLiteral("Find &Previous"), QKeySequence(Qt::SHIFT | Qt::Key_F3), this,
                    [this] { findNext(true); });
}

// Returns the bar hidden; the constructor puts it below the editor. The lambdas read editor_ when
// they run, and the bar's buttons and the menu share findNext().
QWidget* EpmWindow::buildFindBar() {
    findBar_ = new QWidget;
    auto* row = new QHBoxLayout(findBar_);
    row->setContentsMargins(6, 3, 6, 3);
    findField_ = new QLineEdit;
    findField_->setClearButtonEnabled(true);
    auto* next = new QPushButton(QStringLiteral("&Next"));
    auto* previous = new QPushButton(QStringLiteral("&Previous"));
    matchCase_ = new QCheckBox(QStringLiteral("&Match case"));
    findStatus_ = new QLabel;
    auto* hide = new QPushButton(QStringLiteral("Close"));
    for (QPushButton* b : {next, previous, hide}) b->setAutoDefault(false);
    row->addWidget(new QLabel(QStringLiteral("Find:")));
    row->addWidget(findField_, 1);
    row->addWidget(next);
    row->addWidget(previous);
    row->addWidget(matchCase_);
    row->addWidget(findStatus_);
    row->addWidget(hide);
    findBar_->hide();

    // The signal does not carry the modifier keys, so they are read at this moment: Return
    // searches forward, Shift+Return backward.
    connect(findField_, &QLineEdit::returnPressed, this,
            [this] { findNext(QApplication::keyboardModifiers() & Qt::ShiftModifier); });
    // textEdited fires for the user's typing but not for setText(), which is why showFind() clears
    // the old result itself.
    connect(findField_, &QLineEdit::textEdited, findStatus_, &QLabel::clear);
    connect(next, &QPushButton::clicked, this, [this] { findNext(false); });
    connect(previous, &QPushButton::clicked, this, [this] { findNext(true); });
    auto close = [this] {
        findBar_->hide();
        editor_->setFocus();
    };
    connect(hide, &QPushButton::clicked, this, close);
    // The shortcut's context limits Escape to the time when the focus is in the bar or one of its
    // fields; in the editor the key does not close the bar.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), findBar_, nullptr, nullptr,
                                 Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, close);
    return findBar_;
}

// Appends pendingText_ without leaving a trace of an edit: no undo step, no change mark. Callers
// that search or write the whole text depend on it, because until then the document ends at the
// constructor's cut.
void EpmWindow::finishLoading() {
    if (pendingText_.isEmpty()) return;
    QTextDocument* document = editor_->document();
    // Inserting text marks the document as modified, so the flag is taken first and put back after
    // the insertion.
    const bool modified = document->isModified();
    // With undo on, the first Ctrl+Z could take the rest of the file out of the editor again.
    // Switching it off also clears the undo history, so this should come before the user has
    // typed; main() calls it before it lets input in.
    document->setUndoRedoEnabled(false);
    // A cursor of its own does the insertion, so a selection in the editor is not replaced.
    QTextCursor end(document);
    end.movePosition(QTextCursor::End);
    end.insertText(pendingText_);
    document->setUndoRedoEnabled(true);
    document->setModified(modified);
    // The empty string is what makes later calls return at once.
    pendingText_.clear();
    pendingText_.squeeze();
}

bool EpmWindow::isModified() const { return editor_->document()->isModified(); }

void EpmWindow::setPath(const std::string& path) {
    path_ = path;
    // Qt shows its change mark at "[*]" and hides the placeholder otherwise. Code that reuses the
    // title for message boxes has to remove it.
    setWindowTitle(DisplayName(path) + QStringLiteral("[*]"));
    setWindowModified(isModified());
}

void EpmWindow::showPosition() {
    const QTextCursor cursor = editor_->textCursor();
    // Both numbers count from zero in Qt, hence the + 1. The column counts UTF-16 units: a tab is
    // one, a character above U+FFFF is two.
    positionLabel_->setText(
        QStringLiteral("Line %1, Col %2").arg(cursor.blockNumber() + 1).arg(cursor.positionInBlock() + 1));
}

void EpmWindow::showFind() {
    const QString selected = editor_->textCursor().selectedText();
    // The field holds a single line, so a selection across lines is not taken over; selectedText()
    // marks such breaks with U+2029, not '\n'. Without a usable selection the last search text
    // stays.
    if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator)) findField_->setText(selected);
    findStatus_->clear();
    findBar_->show();
    findField_->setFocus();
    findField_->selectAll();
}

bool EpmWindow::findNext(bool backward) {
    // Without the held-back lines a match further down would be reported as not found.
    finishLoading();
    const QString needle = findField_->text();
    if (needle.isEmpty()) {
        showFind();
        return false;
    }
    QTextDocument::FindFlags flags;
    if (backward) flags |= QTextDocument::FindBackward;
    if (matchCase_->isChecked()) flags |= QTextDocument::FindCaseSensitively;
    findStatus_->clear();
    // The search starts at the editor's cursor and, on success, selects the match, so the next
    // call goes on from there.
    if (editor_->find(needle, flags)) return true;
    // Wrap around: search again from the other end, keep the cursor if that fails too.
    const QTextCursor before = editor_->textCursor();
    // With the cursor at 50 and the only match at 10, the forward search above fails and this one,
    // from 0, finds it. A sole match that is already selected is found again in the same way.
    QTextCursor from(editor_->document());
    from.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
    editor_->setTextCursor(from);
    if (editor_->find(needle, flags)) {
        findStatus_->setText(QStringLiteral("Wrapped around"));
        return true;
    }
    editor_->setTextCursor(before);
    findStatus_->setText(QStringLiteral("Not found"));
    return false;
}

bool EpmWindow::save() {
    if (path_.empty()) return saveAs();
    struct stat st;
    // All three conditions are needed: a new file has to be created, changes have to be written,
    // and a file deleted meanwhile has to be written again. Skipping the write also keeps line
    // breaks such as CR LF, which decoding turned into '\n'.
    if (onDisk_ && !isModified() && stat(path_.c_str(), &st) == 0) {
        // Nothing to write: the file holds this text already, in its own bytes.
        statusBar()->showMessage(QStringLiteral("No changes to save"), 5000);
        return true;
    }
    return saveTo(path_);
}

bool EpmWindow::saveAs() {
    const QString start = path_.empty() ? QString() : QFile::decodeName(path_.c_str());
    const QString chosen = QFileDialog::getSaveFileName(this, QStringLiteral("Save As"), start);
    // An empty name means the dialog was cancelled. The false result reaches closeEvent() through
    // save() and keeps the window open.
    if (chosen.isEmpty()) return false;
    return saveTo(QFile::encodeName(chosen).toStdString());
}

// Asks, encodes and writes first, and changes the window's state only after the write succeeded.
// Each early return therefore leaves path, encoding and change mark as they were.
bool EpmWindow::saveTo(const std::string& path) {
    // Must come before the text is read, or the file would be replaced by its first lines alone.
    finishLoading();
    const QString name = DisplayName(path);
    const QString title = windowTitle().remove(QStringLiteral("[*]"));
    if (!plainText_ &&
        ShowMessage(this, QMessageBox::Warning, title,
                    QStringLiteral("This file is not plain text; saving keeps only the text shown"),
                    QMessageBox::Save | QMessageBox::Cancel, QMessageBox::Cancel) != QMessageBox::Save)
        return false;
    std::string bytes;
    // A local copy, so that choosing UTF-8 does not change the window's encoding if the write then
    // fails.
    TextEncoding encoding = encoding_;
    if (!EncodeShown(ShownText(editor_->document()), encoding, byteOrderMark_, &bytes)) {
        const auto answer = ShowMessage(
            this, QMessageBox::Question, title,
            QStringLiteral("%1 was read as Windows-1252, which cannot hold some of the characters now in "
                           "the text.\nSave it as UTF-8 instead?")
                .arg(name),
            QMessageBox::Save | QMessageBox::Cancel, QMessageBox::Save);
        if (answer != QMessageBox::Save) return false;
        encoding = TextEncoding::Utf8;
        // The result is not tested, since UTF-8 can hold all characters of the text.
        EncodeShown(ShownText(editor_->document()), encoding, byteOrderMark_, &bytes);
    }
    const std::string error = WriteFileReplacing(path, bytes);
    if (!error.empty()) {
        ShowMessage(this, QMessageBox::Critical, QStringLiteral("Save"),
                    QStringLiteral("%1 could not be saved: %2\nThe text is still here; try Save As.")
                        .arg(name, QString::fromLocal8Bit(error.c_str())),
                    QMessageBox::Ok, QMessageBox::Ok);
        // The document stays modified if it was, so closing still asks.
        return false;
    }
    encoding_ = encoding;
    // What is on disk now is the shown text, so later saves do not ask about lost content again.
    plainText_ = true;
    onDisk_ = true;
    encodingLabel_->setText(QString::fromLatin1(EncodingName(encoding_)));
    editor_->document()->setModified(false);
    // After Save As this makes the new file the target of the next Ctrl+S.
    setPath(path);
    statusBar()->showMessage(QStringLiteral("Saved %1").arg(name), 5000);
    return true;
}

std::string EpmWindow::unsavedPath() const {
    // "/tmp/a.txt" gives "/tmp/a.txt.unsaved"; an untitled text gives a relative name, which lands
    // in the working directory.
    return (path_.empty() ? std::string("untitled") : path_) + ".unsaved";
}

// Runs while the program is being ended by a signal, so it asks nothing: where saveTo() would
// offer UTF-8, this just uses it. The change mark and path_ stay untouched.
EpmWindow::UnsavedCopy EpmWindow::writeUnsaved() {
    finishLoading();
    const QString text = ShownText(editor_->document());
    std::string bytes;
    if (!EncodeShown(text, encoding_, byteOrderMark_, &bytes))
        EncodeShown(text, TextEncoding::Utf8, byteOrderMark_, &bytes);
    UnsavedCopy copy;
    copy.besideError = WriteFileReplacing(unsavedPath(), bytes);
    if (copy.besideError.empty()) {
        copy.path = unsavedPath();
        return copy;
    }
    // The file's folder cannot take it (gone, read-only, a folder of that
    // name): the typed text must not be lost, so it goes to the state folder.
    copy.path = WriteNewFileIn(StateFolder(), BaseName(unsavedPath()), bytes, &copy.error);
    return copy;
}

void EpmWindow::closeEvent(QCloseEvent* event) {
    if (!isModified()) {
        event->accept();
        return;
    }
    const auto answer =
        ShowMessage(this, QMessageBox::Warning, windowTitle().remove(QStringLiteral("[*]")),
                    QStringLiteral("%1 has changes that are not saved.\nSave them before closing?")
                        .arg(DisplayName(path_)),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    // Choosing Save closes the window only if save() returned true; a failed write or a cancelled
    // file dialog keeps it open with the text.
    if (answer == QMessageBox::Discard || (answer == QMessageBox::Save && save())) {
        event->accept();
    } else {
        event->ignore();
    }
}
