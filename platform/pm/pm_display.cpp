// Before Qt starts: which display Qt is to use, and whether one can be reached.
// Qt aborts the process when its X connection fails, and an X server that takes
// the connection but never answers would hang it; so the display is tried here
// first, on a thread of its own with a bounded wait. Wayland lets no program
// place its windows, so X11 (also XWayland) is preferred when it answers;
// Wayland asked for by name is checked the same way, and a window system
// asked for by QT_QPA_PLATFORM must be among the platform plugins installed
// (Qt aborts when it finds none of those named).
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QStringList>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include "pm_internal.h"

namespace {

// A local X server answers within milliseconds; a remote one gets a few seconds.
constexpr std::chrono::milliseconds pmDisplayWait{3000};

struct PmProbe {
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    int error = 0;
};

// Connects to the X display and hangs up again; the probe stays alive for a
// thread that is still waiting for an answer when the process ends.
void pmConnectX(const std::shared_ptr<PmProbe>& probe, const std::string& display)
{
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    int error = xcb_connection_has_error(c);
    xcb_disconnect(c);
    std::lock_guard<std::mutex> hold(probe->lock);
    probe->done = true;
    probe->error = error;
    probe->finished.notify_all();
}

// A value from the environment as one printable line of at most 200 bytes.
std::string pmShown(const char* value)
{
    std::string shown;
    for (const char* p = value; *p && shown.size() < 200; ++p)
        shown += (*p >= 0x20 && *p < 0x7F) ? *p : '?';
    return shown;
}

// "" when the X display answered and accepted us, else what went wrong.
std::string pmProbeX()
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return "no X display (DISPLAY is not set)";
    std::string shown = pmShown(display);
    auto probe = std::make_shared<PmProbe>();
    try {
        std::thread(pmConnectX, probe, std::string(display)).detach();
    } catch (const std::system_error&) {
        pmConnectX(probe, display); // no thread to spare: wait as Qt would
    }
    std::unique_lock<std::mutex> hold(probe->lock);
    if (!probe->finished.wait_for(hold, pmDisplayWait, [&] { return probe->done; }))
        return "the X display \"" + shown + "\" does not answer";
    switch (probe->error) {
    case 0:
        return "";
    case XCB_CONN_CLOSED_PARSE_ERR:
        return "DISPLAY \"" + shown + "\" names no X display";
    case XCB_CONN_CLOSED_INVALID_SCREEN:
        return "the X display \"" + shown + "\" has no such screen";
    default:
        return "the X display \"" + shown + "\" cannot be reached (no server, or no access)";
    }
}

// A Wayland compositor listening at WAYLAND_DISPLAY, and Qt able to use it.
bool pmWaylandUsable()
{
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (!name || !*name)
        return false;
    std::string path = name;
    if (name[0] != '/') {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (!runtime || !*runtime)
            return false;
        path = std::string(runtime) + "/" + name;
    }
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path)
        return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool listening = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms/libqwayland-generic.so";
    return listening && QFileInfo::exists(plugin);
}

// The keys of the platform plugins Qt can find, sorted: in the folder that
// QT_QPA_PLATFORM_PLUGIN_PATH names, in platforms/ of each folder of
// QT_PLUGIN_PATH and of Qt's own plugin folder. Read from each plugin's
// metadata, without loading it.
QStringList pmInstalledPlatforms()
{
    QStringList dirs;
    if (QString d = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH"); !d.isEmpty())
        dirs << d;
    for (const QString& d :
         qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts))
        dirs << d + "/platforms";
    dirs << QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms";
    QStringList keys;
    for (const QString& d : dirs) {
        QDir dir(d);
        for (const QString& file : dir.entryList(QDir::Files)) {
            QJsonObject meta = QPluginLoader(dir.filePath(file)).metaData();
            if (!meta.value("IID").toString().startsWith(
                    "org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface"))
                continue;
            for (const QJsonValue& key : meta.value("MetaData").toObject().value("Keys").toArray())
                keys << key.toString().toLower();
        }
    }
    keys.sort();
    keys.removeDuplicates();
    return keys;
}

// "" when one of the window systems QT_QPA_PLATFORM names (a ';'-separated
// list Qt tries in turn, each name perhaps with ":options") is installed,
// else what is wrong.
std::string pmCheckPlatformInstalled(const QByteArray& asked)
{
    QStringList installed = pmInstalledPlatforms();
    for (const QString& entry : QString::fromLocal8Bit(asked).split(';', Qt::SkipEmptyParts))
        if (installed.contains(entry.section(':', 0, 0).trimmed().toLower()))
            return "";
    return "QT_QPA_PLATFORM asks for \"" + pmShown(asked.constData()) +
           "\", which is not installed (installed: " +
           (installed.isEmpty() ? std::string("none") : installed.join(", ").toStdString()) + ")";
}

} // namespace

std::string PmChooseDisplay()
{
    QByteArray asked = qgetenv("QT_QPA_PLATFORM");
    if (asked.startsWith("wayland")) // Qt aborts when no compositor answers
        return pmWaylandUsable() ? "" : "no Wayland display can be reached (QT_QPA_PLATFORM asks for one)";
    if (!asked.isEmpty())
        if (std::string problem = pmCheckPlatformInstalled(asked); !problem.empty())
            return problem;
    if (!asked.isEmpty() && !asked.startsWith("xcb"))
        return ""; // offscreen, vnc, ...: Qt's own affair
    std::string problem = pmProbeX();
    if (problem.empty()) {
        if (asked.isEmpty())
            qputenv("QT_QPA_PLATFORM", "xcb");
        return "";
    }
    if (asked.isEmpty() && pmWaylandUsable()) {
        qputenv("QT_QPA_PLATFORM", "wayland");
        return "";
    }
    return problem;
}
