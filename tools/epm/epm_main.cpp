// epm.exe: the small editor the time tracker opens its report in, and a plain
// text editor for any file. "epm FILE" opens FILE (a missing one opens empty,
// saving creates it); SIGTERM ends it at once, keeping unsaved changes in
// FILE.unsaved. Options after the program name are test and benchmark hooks.
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QIcon>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSocketNotifier>
#include <QTimer>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <string>
#include "tools/epm/epm_codec.h"
#include "tools/epm/epm_file.h"
#include "tools/epm/epm_signals.h"
#include "tools/epm/epm_window.h"

namespace {

const char kUsage[] =
    "usage: epm [--quit-after-first-paint | --quit-after-load] [--test-ready] [--test-type TEXT] [--] "
    "[FILE]\n"
    "  --quit-after-first-paint  end as soon as the first page has been drawn (benchmarks)\n"
    "  --quit-after-load         end as soon as the whole file is in the editor (benchmarks)\n"
    "  --test-ready              print \"ready\" on stdout once the editor takes input\n"
    "  --test-type TEXT          type TEXT into the editor as key presses, then print \"ready\"\n";

struct Options {
    std::string file;
    bool quitAfterFirstPaint = false;
    bool quitAfterLoad = false;
    bool announceReady = false;
    QString typeText;
};

// Our own options are read before Qt sees the command line: Qt gets only
// argv[0], so a file named like a Qt option (-style, -platform) is still a file.
bool ParseOptions(int argc, char** argv, Options* options) {
    bool optionsEnded = false;
    int files = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg == "--quit-after-first-paint") {
            options->quitAfterFirstPaint = true;
        } else if (!optionsEnded && arg == "--quit-after-load") {
            options->quitAfterLoad = true;
        } else if (!optionsEnded && arg == "--test-ready") {
            options->announceReady = true;
        } else if (!optionsEnded && arg == "--test-type" && i + 1 < argc) {
            options->announceReady = true;
            options->typeText = QString::fromUtf8(argv[++i]);
        } else if (!optionsEnded && arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            return false;
        } else {
            options->file = arg;
            ++files;
        }
    }
    return files <= 1;
}

// The program icon the build made beside the executable (icons/*.png), else
// the installed theme icon, else none.
QIcon ProgramIcon() {
    QIcon icon;
    const QDir icons(QCoreApplication::applicationDirPath() + QStringLiteral("/icons"));
    for (const QString& name : icons.entryList({QStringLiteral("*.png")}, QDir::Files))
        icon.addFile(icons.filePath(name));
    if (icon.isNull()) icon = QIcon::fromTheme(QStringLiteral(VELLMORA_APP_ID));
    return icon;
}

// Types text into the widget as key presses, as a user at the keyboard would.
void TypeInto(QWidget* widget, const QString& text) {
    for (const QChar ch : text) {
        const bool newline = ch == QLatin1Char('\n');
        int key = Qt::Key_unknown;
        if (newline)
            key = Qt::Key_Return;
        else if (ch.unicode() < 0x80)
            key = ch.toUpper().unicode();
        const QString typed = newline ? QStringLiteral("\r") : QString(ch);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, typed);
        QCoreApplication::sendEvent(widget, &press);
        QCoreApplication::sendEvent(widget, &release);
    }
}

// Notes the first paint of a widget and ends a wait loop on it.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QEventLoop* wait) : wait_(wait) {}
    bool seen = false;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen) {
            seen = true;
            watched->removeEventFilter(this);
            // Quit once this paint is done and on its way to the screen.
            QTimer::singleShot(0, wait_, &QEventLoop::quit);
        }
        return false;
    }

private:
    QEventLoop* wait_;
};

// Shows the window and waits (at most two seconds) until its text area has
// been painted once. No user input and no signal is handled meanwhile: the
// editor holds only the first lines until finishLoading().
void ShowFirstPage(EpmWindow* window) {
    QEventLoop wait;
    FirstPaint firstPaint(&wait);
    window->editor()->viewport()->installEventFilter(&firstPaint);
    window->show();
    QTimer::singleShot(2000, &wait, &QEventLoop::quit);
    wait.exec(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    if (!firstPaint.seen) window->editor()->viewport()->removeEventFilter(&firstPaint);
}

EpmWindow* theWindow = nullptr;

// An ending signal arrived: keep unsaved changes beside the file (else in the
// state folder), say where, then end.
void EndOnSignal(int fd) {
    const int sig = TakeEndSignal(fd);
    if (sig == 0) return;
    if (theWindow && theWindow->isModified()) {
        const EpmWindow::UnsavedCopy copy = theWindow->writeUnsaved();
        if (!copy.besideError.empty())
            std::fprintf(stderr, "epm: unsaved changes could not be written to %s: %s\n",
                         theWindow->unsavedPath().c_str(), copy.besideError.c_str());
        if (!copy.path.empty()) {
            std::fprintf(stderr, "epm: unsaved changes written to %s\n", copy.path.c_str());
        } else {
            std::fprintf(stderr, "epm: unsaved changes could not be written to %s either: %s\n",
                         StateFolder().empty() ? "a state folder" : StateFolder().c_str(),
                         copy.error.c_str());
        }
    }
    EndBySignal(sig);
}

}  // namespace

int main(int argc, char** argv) {
    const int signalFd = RouteEndSignalsToPipe();
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    QApplication::setApplicationName(QStringLiteral("epm"));
    QApplication::setWindowIcon(ProgramIcon());
    QSocketNotifier* notifier = nullptr;
    if (signalFd >= 0) {
        notifier = new QSocketNotifier(signalFd, QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [signalFd] { EndOnSignal(signalFd); });
    } else {
        std::fputs("epm: no pipe for signals; SIGTERM will end the editor without keeping changes\n", stderr);
    }

    DecodedText content{TextEncoding::Utf8, {}};
    bool isNew = false;
    if (!options.file.empty()) {
        FileRead read = ReadWholeFile(options.file);
        if (read.status == ReadStatus::Failed) {
            const QString name = QFile::decodeName(options.file.c_str());
            std::fprintf(stderr, "epm: %s could not be read: %s\n", options.file.c_str(), read.error.c_str());
            ShowMessage(nullptr, QMessageBox::Critical, QStringLiteral("epm"),
                        QStringLiteral("The file %1 could not be read.\n%2")
                            .arg(name, QString::fromLocal8Bit(read.error.c_str())),
                        QMessageBox::Ok, QMessageBox::Ok);
            return 1;
        }
        isNew = read.status == ReadStatus::Missing;
        content = DecodeText(read.bytes);
    }

    EpmWindow window(options.file, content, isNew);
    content = {};
    ShowFirstPage(&window);
    if (options.quitAfterFirstPaint) return 0;
    window.finishLoading();
    if (options.quitAfterLoad) return 0;
    theWindow = &window;
    if (!options.typeText.isEmpty()) TypeInto(window.editor(), options.typeText);
    if (options.announceReady) {
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
    }
    const int code = app.exec();
    theWindow = nullptr;
    return code;
}
