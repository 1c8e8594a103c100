// The option every command shares.
#include "cli/common/command.h"

// Binds --dir to the caller's string, which the parse fills, so dir must outlive it.
void AddDirOption(CLI::App* on, std::string& dir) {
    on->add_option("--dir", dir,
                   "Folder of client.pro and client.prd (else: the current directory, then PATH, "
                   "then the folder vellmora lies in)")
        ->type_name("DIR");
}
