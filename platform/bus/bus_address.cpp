// Where the session bus is. Only an address the environment gives, or the
// socket that a per-user bus makes at $XDG_RUNTIME_DIR/bus, is used: the
// D-Bus library's own fallback ("autolaunch:") would start a bus of its own
// for a program that merely looks, which neither the window nor vellmora wants.
#include <cstdlib>
#include <string>
#include "bus_names.h"
#include "dos.h"

std::string BusSessionAddress() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return address;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || *runtime != '/') return "";
    std::string socket = std::string(runtime) + "/bus";
    if (!DosIsSocket(socket.c_str())) return "";
    // The D-Bus address syntax escapes every byte outside [-0-9A-Za-z_/.\*].
    std::string escaped;
    static const char hex[] = "0123456789abcdef";
    for (unsigned char c : socket) {
        bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' ||
                     c == '_' || c == '/' || c == '.' || c == '\\' || c == '*';
        if (plain) {
            escaped += char(c);
        } else {
            escaped += '%';
            escaped += hex[c >> 4];
            escaped += hex[c & 15];
        }
    }
    return "unix:path=" + escaped;
}
