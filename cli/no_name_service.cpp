// Linked only into the static vellmora. libdbus-1.a refers to the C library's
// name-service lookups, which a static program could only make by loading the
// shared NSS modules of the C library it was built with. The client never
// needs them: its EXTERNAL authentication sends the numeric uid, and the
// lookups serve a server's user database, the cookie keyring's home folder
// (tried only when the bus refuses EXTERNAL) and tcp: addresses. Each answers
// as a lookup that found nothing, so libdbus reports an error and vellmora
// says the bus cannot be reached; a session bus at a tcp: address is never
// reached.
#include <cerrno>
#include <grp.h>
#include <netdb.h>
#include <pwd.h>

extern "C" int getpwnam_r(const char*, passwd*, char*, size_t, passwd** result) noexcept {
    *result = nullptr;
    return 0;  // no such user
}

extern "C" int getpwuid_r(uid_t, passwd*, char*, size_t, passwd** result) noexcept {
    *result = nullptr;
    return 0;  // no such user
}

extern "C" int getgrouplist(const char*, gid_t, gid_t*, int*) noexcept {
    errno = ENOSYS;
    return -1;
}

extern "C" int getaddrinfo(const char*, const char*, const addrinfo*, addrinfo** res) noexcept {
    *res = nullptr;
    return EAI_FAIL;
}

extern "C" void freeaddrinfo(addrinfo*) noexcept {}

extern "C" int getnameinfo(const sockaddr*, socklen_t, char*, socklen_t, char*, socklen_t, int) noexcept {
    return EAI_FAIL;
}
