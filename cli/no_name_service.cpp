// Linked only into the static vellmora. libdbus-1.a refers to the C library's
// name-service lookups, which a static program could only make by loading the
// shared NSS modules of the C library it was built with. The client never
// needs them: its EXTERNAL authentication sends the numeric uid. The lookups
// serve a server's user database, tcp: addresses, and the home folder of the
// cookie keyring when the bus refuses EXTERNAL and HOME is not set.
// Host lookups fail, so a bus at a tcp: address cannot be reached. The user
// lookups know only the process's own user, by its uid: its name is the uid
// in digits, its home HOME (or a folder that does not exist) and its one
// group the primary. libdbus takes a failed lookup of the own user for a
// lack of memory and retries for ever, so that user is always found; a
// keyring that cannot be read then fails the cookie authentication, and the
// bus counts as unreachable.
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <grp.h>
#include <netdb.h>
#include <pwd.h>

namespace {
// Copies text into buf at used; nullptr when buf is too small.
char* nsCopy(const std::string& text, char* buf, size_t size, size_t& used) {
    if (used + text.size() + 1 > size) return nullptr;
    char* at = buf + used;
    std::memcpy(at, text.c_str(), text.size() + 1);
    used += text.size() + 1;
    return at;
}

// The own user's entry; ERANGE when buf is too small.
int nsOwnUser(passwd* pw, char* buf, size_t size, passwd** result) {
    *result = nullptr;
    const char* home = std::getenv("HOME");
    size_t used = 0;
    pw->pw_name = nsCopy(std::to_string(getuid()), buf, size, used);
    pw->pw_passwd = nsCopy("x", buf, size, used);
    pw->pw_gecos = nsCopy("", buf, size, used);
    pw->pw_dir = nsCopy(home && *home == '/' ? home : "/nonexistent", buf, size, used);
    pw->pw_shell = nsCopy("/bin/sh", buf, size, used);
    if (!pw->pw_name || !pw->pw_passwd || !pw->pw_gecos || !pw->pw_dir || !pw->pw_shell) return ERANGE;
    pw->pw_uid = getuid();
    pw->pw_gid = getgid();
    *result = pw;
    return 0;
}
}  // namespace

extern "C" int getpwuid_r(uid_t uid, passwd* pw, char* buf, size_t size, passwd** result) noexcept {
    if (uid != getuid()) {
        *result = nullptr;
        return 0;  // no such user
    }
    return nsOwnUser(pw, buf, size, result);
}

extern "C" int getpwnam_r(const char* name, passwd* pw, char* buf, size_t size, passwd** result) noexcept {
    if (std::to_string(getuid()) != name) {
        *result = nullptr;
        return 0;  // no such user
    }
    return nsOwnUser(pw, buf, size, result);
}

extern "C" int getgrouplist(const char*, gid_t group, gid_t* groups, int* ngroups) noexcept {
    int room = *ngroups;
    *ngroups = 1;
    if (room < 1) return -1;
    groups[0] = group;
    return 1;
}

extern "C" int getaddrinfo(const char*, const char*, const addrinfo*, addrinfo** res) noexcept {
    *res = nullptr;
    return EAI_FAIL;
}

extern "C" void freeaddrinfo(addrinfo*) noexcept {}

extern "C" int getnameinfo(const sockaddr*, socklen_t, char*, socklen_t, char*, socklen_t, int) noexcept {
    return EAI_FAIL;
}
