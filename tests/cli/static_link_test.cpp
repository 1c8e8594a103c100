// The static programs carry no name-service code: a static program that
// looks up a user, a group or a host must load the NSS modules of the C
// library it was linked with, which another system may not have. The symbol
// tables of vellmora and client.exe hold none of the C library's NSS
// functions (vellmora answers libdbus's lookups with stubs of its own).
#include <gtest/gtest.h>
#include <sstream>
#include "tests/support/process.h"

TEST(StaticLink, ProgramsHoldNoNameServiceCode) {
    for (const char* program : {VELLMORA_EXE, CLIENT_EXE}) {
        ProcessResult nm = RunProcess({{NM_EXE, program}, "", {"PATH=/usr/bin:/bin", "LC_ALL=C"}});
        ASSERT_EQ(nm.code, 0) << program << ": " << nm.err;
        if (nm.out.empty()) GTEST_SKIP() << program << " has no symbol table";
        std::string found;
        std::istringstream lines(nm.out);
        for (std::string line; std::getline(lines, line);)
            if (line.find(" __nss_") != std::string::npos || line.find(" __nscd_") != std::string::npos)
                found += line + "\n";
        EXPECT_EQ(found, "") << program;
    }
}
