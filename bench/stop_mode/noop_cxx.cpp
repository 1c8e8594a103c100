// Beside the floor: a C++ program that returns at once, linked the usual way
// (libstdc++, libm and libgcc_s loaded at start), to show what the static
// link of client.exe saves.
#include <string>

int main(int argc, char**) {
    std::string name(argc > 5 ? "many arguments" : "");
    return int(name.size());
}
