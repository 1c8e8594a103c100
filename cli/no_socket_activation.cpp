// Linked only into the static vellmora. libdbus-1.a refers to systemd's
// socket activation, which only a bus server uses: it asks how many sockets
// systemd handed over. A client never calls these; they answer "none".
extern "C" int sd_listen_fds(int) { return 0; }
extern "C" int sd_is_socket(int, int, int, int) { return 0; }
