// pcapng files of the line, as Wireshark reads and writes them: one packet a
// record (a frame, a claim byte or a stretch of noise) with the record's
// time and its direction in the packet's flags (inbound: rx, towards the
// display; outbound: tx).
//
// The link type is LINKTYPE_WIRESHARK_UPPER_PDU (252): every packet starts
// with the tag that names the dissector ("zeph", tools/wireshark/zeph.lua),
// so Wireshark hands the frame to it without any setting of its own.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/trace.h"
#include "monitor/wire_split.h"

namespace analysers {

inline constexpr std::uint16_t UpperPduLinkType = 252;
inline constexpr char DissectorName[] = "zeph";

// Writes a pcapng stream: the section and interface blocks at Start, then a
// packet a call. Times are microseconds; the writer does not close the file.
class PcapngWriter {
  public:
    explicit PcapngWriter(std::FILE* file) : file_(file) {}
    // application: the program named in the section header.
    void Start(const std::string& application);
    // A packet with marked bytes has the flags' symbol error set and a
    // comment that says which ("framing error at byte 3").
    void Packet(monitor::Micros time, monitor::Direction direction, std::span<const std::uint8_t> bytes,
                std::span<const monitor::ByteMark> marks = {});
    // False when something could not be written.
    bool Good() const { return good_; }

  private:
    void Put(const std::vector<std::uint8_t>& block);
    std::FILE* file_;
    bool good_ = true;
};

struct PcapngInterface {
    std::uint16_t linkType = 0;
    double ticksPerSecond = 1e6; // of the packets' times
};

// Reads a pcapng stream a piece at a time, as it comes, and hands each
// packet's record to the sink as its block completes: only a block not yet
// whole is held, so that a capture of any length is read in the same
// memory. The records and the errors are ReadPcapng's.
class PcapngReader {
  public:
    // The entry is the reader's own, good until the sink returns.
    using Sink = std::function<void(const monitor::TraceEntry&)>;
    explicit PcapngReader(Sink sink);
    // The next piece of the stream; false, with error, at a bad block.
    bool Feed(std::string_view piece, std::string& error);
    // The stream has ended: false, with error, when it is no pcapng stream
    // or ends within a block.
    bool Finish(std::string& error);

  private:
    bool Blocks(bool final, std::string& error);
    bool Block(const std::uint8_t* block, std::uint32_t length, std::string& error);

    Sink sink_;
    std::string held_;     // the stream from base_ on, not yet read
    std::size_t base_ = 0; // where held_ starts in the stream
    std::size_t seen_ = 0; // bytes fed
    bool checked_ = false; // the stream starts as a pcapng stream does
    bool swap_ = false;    // the section's byte order is not this machine's
    std::vector<PcapngInterface> interfaces_;
    int packet_ = 0;
    monitor::TraceEntry entry_;
    std::vector<monitor::WireSplit::Run> runs_;
};

// Reads every packet of the pcapng text in data. False, with error saying
// what is wrong ("not a pcapng file", "packet 3: link type 1, not ZEPH
// frames"), when it cannot. A packet without direction flags gets the
// direction its frame's addresses say; a record's bytes whose direction is
// so told may come out as more than one entry.
bool ReadPcapng(const std::string& data, std::vector<monitor::TraceEntry>& entries, std::string& error);

} // namespace analysers
