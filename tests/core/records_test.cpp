// Record encoding, descriptions, list texts, the mark prefix and the append.
#include <gtest/gtest.h>
#include "core/data_files.h"
#include "core/project_file.h"
#include "tests/support/temp_dir.h"

// A record built through the encoder under test.
Bytes Encoded(const std::string& description, uint32_t active, uint32_t id, uint8_t marked = 0) {
    ProjectRecord r;
    SetRecordDescription(r, description);
    r.active = active;
    r.projectId = id;
    r.marked = marked;
    // The encoder gets a bare pointer and no length, so the buffer must already hold a whole
    // record.
    Bytes b(RECORD_SIZE);
    EncodeProjectRecord(r, b.data());
    return b;
}

TEST(ProjectRecord, EncodesFieldsAtTheirOffsetsLittleEndian) {
    // The two low bytes of 0x1234 differ, so a wrong byte order would show: 0x34 belongs at offset
    // 56 and 0x12 at 57.
    Bytes b = Encoded("Audit", 1, 0x1234, 1);
    ASSERT_EQ(b.size(), 64u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 5), "Audit");
    for (int i = 5; i < 52; i++) EXPECT_EQ(b[i], 0) << i;
    EXPECT_EQ(Bytes(b.begin() + 52, b.begin() + 56), (Bytes{1, 0, 0, 0}));
    EXPECT_EQ(Bytes(b.begin() + 56, b.begin() + 60), (Bytes{0x34, 0x12, 0, 0}));
    EXPECT_EQ(b[60], 1);
    EXPECT_EQ(b[61], 0);
    EXPECT_EQ(DecodeProjectRecord(b.data()).projectId, 0x1234u);
}

// 58 characters go in: the first 50 fill bytes 0 to 49, the NUL takes byte 50, and "overflow" is
// dropped.
TEST(ProjectRecord, FiftyCharacterDescriptionEndsWithNulAtByte50) {
    std::string fifty(50, 'x');
    Bytes b = Encoded(fifty + "overflow", 0, 1);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 50), fifty);
    EXPECT_EQ(b[50], 0);
    EXPECT_EQ(RecordDescription(b.data()), fifty);
}

// Whole records are compared, so padding counts too. The 60-character name checks that both sides
// cut a long description alike.
TEST(ProjectRecord, EncoderAgreesWithTheHandWrittenFixtures) {
    EXPECT_EQ(Encoded("Audit", 1, 0x1234, 1), ProjectBytes("Audit", 1, 0x1234, 1));
    EXPECT_EQ(Encoded(std::string(60, 'y'), 0, 7), ProjectBytes(std::string(60, 'y'), 0, 7));
}

TEST(ProjectRecord, DescriptionWithoutNulIsCutAtFiftyCharacters) {
    Bytes b = ProjectBytes("", 0, 1);
    // Letters fill all 52 bytes ahead of the active field, so no NUL stops the reader, and only
    // its own limit keeps the result at 50.
    for (int i = 0; i < 52; i++) b[i] = 'A' + i % 26;
    EXPECT_EQ(RecordDescription(b.data()).size(), 50u);
}

TEST(ProjectRecord, ListTextShowsTheMark) {
    EXPECT_EQ(ListText(ProjectBytes("Audit", 0, 1, 1).data()), "~Audit");
    // A mark byte other than 1 still counts as marked.
    EXPECT_EQ(ListText(ProjectBytes("Audit", 0, 1, 7).data()), "~Audit");
    EXPECT_EQ(ListText(ProjectBytes("Audit", 0, 1, 0).data()), "Audit");
}

// The append lands on a record boundary, over a partial tail.
TEST(ProjectAppend, LandsBehindTheLastWholeRecord) {
    // The tails run from none to 63 bytes, one short of a whole record.
    struct {
        size_t tail;
    } cases[] = {{0}, {1}, {30}, {63}};
    for (auto c : cases) {
        TempDir dir;
        Bytes a = ProjectBytes("A", 0, 1);
        Bytes before = a;
        // With a tail of 30 the file is 94 bytes long. The append must start at 64, not 94, and
        // leave 128 bytes; a surviving 0xEE would give away a wrong position.
        before.resize(64 + c.tail, 0xEE);
        WriteFileBytes("client.pro", before);
        // The append takes no handle and works on the shared dataFiles, so the file is opened into
        // it.
        dataFiles.projectFile = OpenDataFile(dir.file("client.pro"), OPEN_ACTION_OPEN_IF_EXISTS);
        ASSERT_NE(dataFiles.projectFile, 0u);
        Bytes b = ProjectBytes("Bravo", 0, 2);
        EXPECT_EQ(AppendProjectRecord(b.data()), 0);
        CloseDataFiles();
        EXPECT_EQ(ReadFileBytes("client.pro"), Concat({a, b})) << "tail " << c.tail;
    }
}
