// Private profiles: raw values round-trip through the file byte for byte,
// and a missing value or a buffer too small for it is reported.
#include <filesystem>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "prf.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(Profile, RawValueRoundTripsThroughTheFile) {
    TempDir dir;
    const std::vector<uint8_t> value = {0x00, 0x0C, 0xFF, 0x00, '\n', '=', '[', 0x80, 0x01, 0x00};
    HINI hini = PrfOpenProfile(0, "CLIENT.INI");
    ASSERT_NE(hini, 0u);
    ASSERT_TRUE(PrfWriteProfileData(hini, "CLIENT", "Mykey", value.data(), ULONG(value.size())));
    ASSERT_TRUE(PrfCloseProfile(hini));
    EXPECT_TRUE(std::filesystem::exists(dir.file("CLIENT.INI")));

    hini = PrfOpenProfile(0, "CLIENT.INI");
    std::vector<uint8_t> back(36, 0xEE);
    ULONG length = ULONG(back.size());
    EXPECT_TRUE(PrfQueryProfileData(hini, "CLIENT", "Mykey", back.data(), &length));
    EXPECT_EQ(length, value.size());
    back.resize(length);
    EXPECT_EQ(back, value);
    PrfCloseProfile(hini);
}

TEST(Profile, MissingValueAndShortBufferAreReported) {
    TempDir dir;
    HINI hini = PrfOpenProfile(0, "CLIENT.INI");
    uint8_t buffer[8] = {};
    ULONG length = sizeof buffer;
    EXPECT_FALSE(PrfQueryProfileData(hini, "CLIENT", "Mykey", buffer, &length));
    EXPECT_EQ(length, 0u);

    const uint8_t value[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    ASSERT_TRUE(PrfWriteProfileData(hini, "CLIENT", "Mykey", value, sizeof value));
    length = sizeof buffer;
    EXPECT_FALSE(PrfQueryProfileData(hini, "CLIENT", "Mykey", buffer, &length));
    EXPECT_EQ(length, sizeof buffer);  // its start, never more than the buffer
    EXPECT_EQ(buffer[7], 8);
    // Another key or application holds nothing.
    length = sizeof buffer;
    EXPECT_FALSE(PrfQueryProfileData(hini, "OTHER", "Mykey", buffer, &length));
    PrfCloseProfile(hini);
}

TEST(Profile, BadHandlesAndNamesFail) {
    TempDir dir;
    uint8_t buffer[4] = {};
    ULONG length = sizeof buffer;
    EXPECT_EQ(PrfOpenProfile(0, ""), 0u);
    EXPECT_EQ(PrfOpenProfile(0, nullptr), 0u);
    EXPECT_FALSE(PrfQueryProfileData(0, "CLIENT", "Mykey", buffer, &length));
    EXPECT_FALSE(PrfWriteProfileData(77, "CLIENT", "Mykey", buffer, sizeof buffer));
    EXPECT_FALSE(PrfCloseProfile(0));
    HINI hini = PrfOpenProfile(0, "CLIENT.INI");
    ASSERT_TRUE(PrfCloseProfile(hini));
    EXPECT_FALSE(PrfCloseProfile(hini));  // closed already
}

// A number the user writes by hand into the file ("Hours=4" under its
// application) reads back as that number; anything else gives the default.
TEST(Profile, HandWrittenNumbersReadAsIntegersElseTheDefault) {
    struct Case {
        const char* line;  // what the file holds under [Reminder], "" for nothing
        LONG expected;
    };
    const Case cases[] = {
        {"Hours=4", 4},    {"Hours=0", 0},   {"Hours= 12 ", 12},        {"Hours=-3", -3}, {"Hours=", 77},
        {"Hours=ten", 77}, {"Hours=4h", 77}, {"Hours=99999999999", 77}, {"", 77},         {"Minutes=4", 77},
    };
    for (const Case& c : cases) {
        TempDir dir;
        ASSERT_TRUE(WriteTextFile(dir.file("CLIENT.INI"), std::string("[Reminder]\n") + c.line + "\n"));
        HINI hini = PrfOpenProfile(0, "CLIENT.INI");
        EXPECT_EQ(PrfQueryProfileInt(hini, "Reminder", "Hours", 77), c.expected) << c.line;
        EXPECT_EQ(PrfQueryProfileInt(hini, "Other", "Hours", 77), 77) << c.line;
        PrfCloseProfile(hini);
        EXPECT_EQ(ReadTextFile(dir.file("CLIENT.INI")), std::string("[Reminder]\n") + c.line + "\n")
            << "reading wrote the file";
    }
    EXPECT_EQ(PrfQueryProfileInt(0, "Reminder", "Hours", 5), 5);
}

// The window's placement is written at every end of the program: the
// reminder's hand-written setting beside it stays as the user wrote it.
TEST(Profile, AHandWrittenValueSurvivesTheWriteOfAnother) {
    TempDir dir;
    ASSERT_TRUE(WriteTextFile(dir.file("CLIENT.INI"), "[Reminder]\nHours=4\n"));
    HINI hini = PrfOpenProfile(0, "CLIENT.INI");
    const uint8_t swp[36] = {1, 2, 3};
    ASSERT_TRUE(PrfWriteProfileData(hini, "CLIENT", "Mykey", swp, sizeof swp));
    ASSERT_TRUE(PrfCloseProfile(hini));
    EXPECT_NE(ReadTextFile(dir.file("CLIENT.INI")).find("[Reminder]\nHours=4\n"), std::string::npos)
        << ReadTextFile(dir.file("CLIENT.INI"));
    hini = PrfOpenProfile(0, "CLIENT.INI");
    EXPECT_EQ(PrfQueryProfileInt(hini, "Reminder", "Hours", 10), 4);
    PrfCloseProfile(hini);
}

}  // namespace
