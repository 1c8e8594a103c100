// The editor window: a plain-text view of one file with find, save, save as,
// a warning before unsaved changes are closed away, and the emergency copy
// NAME.unsaved. A thin layer over the decoding in epm_codec and the file
// access in epm_file; the file's path is kept as the bytes it was named by.
#pragma once
#include <QMainWindow>
#include <QMessageBox>
#include <QString>
#include <string>
#include "tools/epm/epm_codec.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTextDocument;
class QWidget;

// The text as shown, '\n' between lines, characters exactly as in the
// document (QTextDocument::toPlainText would turn no-break spaces into blanks).
QString ShownText(const QTextDocument* document);

// A modal message box with a title bar and a close button only (window
// managers otherwise give message boxes minimise and maximise buttons).
QMessageBox::StandardButton ShowMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                        const QString& text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton);

class EpmWindow : public QMainWindow {
public:
    // path: the file as named on the command line ("" for an untitled text);
    // content: what to show; isNew: the file does not exist yet. Only the
    // first kFirstLines lines (fewer once they pass kFirstChars characters)
    // go into the editor at once, so the first page can be drawn early;
    // finishLoading() adds the rest.
    EpmWindow(const std::string& path, const DecodedText& content, bool isNew);

    static constexpr int kFirstLines = 400;
    static constexpr int kFirstChars = 65536;
    // Appends the lines held back by the constructor (once; later calls do
    // nothing). Everything that reads or saves the text calls it first.
    void finishLoading();

    QPlainTextEdit* editor() const { return editor_; }
    QLineEdit* findField() const { return findField_; }
    bool isModified() const;
    const std::string& path() const { return path_; }
    TextEncoding encoding() const { return encoding_; }

    // Ctrl+S: saves to the file (asks for a name when untitled); with no
    // change since the file was read or saved, writes nothing. A file that
    // was not plain text when read asks first. False when nothing was saved
    // (failure shown, or the user cancelled).
    bool save();
    bool saveAs();
    // Ctrl+F: shows the find bar with its field focused.
    void showFind();
    // F3 / Shift+F3: selects the next (or previous) match of the find field,
    // wrapping around the end. False when there is none.
    bool findNext(bool backward);

    // Where unsaved changes go when the program is told to end: beside the file.
    std::string unsavedPath() const;
    struct UnsavedCopy {
        std::string path;         // where the text went; "" when nowhere
        std::string besideError;  // why it could not go to unsavedPath(), or ""
        std::string error;        // why it could not go anywhere, or ""
    };
    // Writes the shown text (in the read encoding, or UTF-8 if that cannot
    // hold it) to unsavedPath(), or, when that fails, to a new file of that
    // name in StateFolder().
    UnsavedCopy writeUnsaved();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool saveTo(const std::string& path);
    void setPath(const std::string& path);
    void buildMenus();
    QWidget* buildFindBar();
    void showPosition();

    std::string path_;
    TextEncoding encoding_;
    bool byteOrderMark_;
    bool plainText_;       // false until a file that was not plain text is saved as text
    bool onDisk_;          // path_ holds the text as it was last read or saved
    QString pendingText_;  // the lines not yet in the editor, from their leading '\n' on
    QPlainTextEdit* editor_ = nullptr;
    QWidget* findBar_ = nullptr;
    QLineEdit* findField_ = nullptr;
    QCheckBox* matchCase_ = nullptr;
    QLabel* findStatus_ = nullptr;
    QLabel* positionLabel_ = nullptr;
    QLabel* encodingLabel_ = nullptr;
};
