// A capture read a piece at a time, in pieces of any size, gives the
// records written into it, and a capture cut short says where.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysers/pcapng.h"

namespace {

using monitor::Direction;
using monitor::TraceEntry;

// Three packets, the last longer than most pieces.
const std::vector<TraceEntry> Written = {
    {1000, Direction::Rx, {0x82, 0xE5, 0x04, 0x32, 0x2C, 0x01, 0x02, 0x6E, 0x83}, {}},
    {1500, Direction::Tx, {0xE5}, {}},
    {90'000'000, Direction::Rx, std::vector<std::uint8_t>(300, 0x55), {}},
};

// Writes the entries' times, directions and bytes to memory; their marks are not passed on. The
// stream's buffer and size are read only after fclose, which brings them up to date, and the
// buffer is then the caller's to free.
std::string Capture(const std::vector<TraceEntry>& entries) {
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* file = open_memstream(&data, &size);
    analysers::PcapngWriter writer(file);
    writer.Start("the test");
    for (const TraceEntry& e : entries)
        writer.Packet(e.time, e.direction, e.bytes);
    std::fclose(file);
    std::string text(data, size);
    std::free(data);
    return text;
}

// The capture fed in pieces of `piece` bytes: the entries, or the error.
std::vector<TraceEntry> ReadInPieces(const std::string& capture, std::size_t piece, std::string& error) {
    std::vector<TraceEntry> read;
    // Each entry is copied, as the reader uses the same one again for the next packet.
    analysers::PcapngReader reader([&read](const TraceEntry& e) { read.push_back(e); });
    error.clear();
    for (std::size_t at = 0; at < capture.size(); at += piece)
        if (!reader.Feed(std::string_view(capture).substr(at, piece), error)) return read;
    // The result can be ignored because a failure also fills error, which the tests compare.
    reader.Finish(error);
    return read;
}

void ExpectEntries(const std::vector<TraceEntry>& read, const std::vector<TraceEntry>& expected,
                   std::size_t piece) {
    // Leaves this function when the counts differ, so that the loop below does not index past the
    // shorter list.
    ASSERT_EQ(read.size(), expected.size()) << "in pieces of " << piece;
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].time, expected[i].time) << "record " << i << ", pieces of " << piece;
        EXPECT_EQ(read[i].direction, expected[i].direction) << "record " << i << ", pieces of " << piece;
        EXPECT_EQ(read[i].bytes, expected[i].bytes) << "record " << i << ", pieces of " << piece;
    }
}

TEST(PcapngPieces, EveryPieceSizeReadsTheRecordsWritten) {
    const std::string capture = Capture(Written);
    // One byte at a time splits the stream at every offset, inside lengths and times too; the last
    // size feeds it whole.
    for (std::size_t piece = 1; piece <= capture.size(); ++piece) {
        std::string error;
        const std::vector<TraceEntry> read = ReadInPieces(capture, piece, error);
        EXPECT_EQ(error, "") << "in pieces of " << piece;
        ExpectEntries(read, Written, piece);
    }
}

TEST(PcapngPieces, ACaptureCutShortSaysWhereWhateverThePieces) {
    // The capture of the first record alone is the beginning of the full one, so its size is where
    // the second packet's block starts.
    const std::string capture = Capture(Written);
    // Where the second packet's block starts.
    const std::size_t second = Capture({Written[0]}).size();
    struct Cut {
        std::size_t at;
        std::string error;
    };
    // With 11 bytes of the second block its header is not complete. With 12 its length can be read
    // but reaches past the end, hence the other message. 20 bytes are fewer than the 28 a section
    // header needs.
    for (const Cut& cut : {Cut{second + 11, "cut short at byte " + std::to_string(second)},
                           Cut{second + 12, "bad block length at byte " + std::to_string(second)},
                           Cut{20, "not a pcapng file"}}) {
        for (std::size_t piece : {std::size_t{1}, std::size_t{5}, std::size_t{64}, capture.size()}) {
            std::string error;
            const std::vector<TraceEntry> read = ReadInPieces(capture.substr(0, cut.at), piece, error);
            EXPECT_EQ(error, cut.error) << "cut at " << cut.at << ", pieces of " << piece;
            // The records before the cut are all given, and no more.
            const std::size_t before = cut.at > second ? 1 : 0;
            ExpectEntries(read, std::vector<TraceEntry>(Written.begin(), Written.begin() + before), piece);
        }
    }
}

} // namespace
