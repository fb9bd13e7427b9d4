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
#include <span>
#include <string>
#include <vector>

#include "monitor/trace.h"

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

// Reads every packet of the pcapng text in data. False, with error saying
// what is wrong ("not a pcapng file", "packet 3: link type 1, not ZEPH
// frames"), when it cannot. A packet without direction flags gets the
// direction its frame's addresses say; a record's bytes whose direction is
// so told may come out as more than one entry.
bool ReadPcapng(const std::string& data, std::vector<monitor::TraceEntry>& entries, std::string& error);

} // namespace analysers
