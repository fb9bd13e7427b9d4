/*
 * Writes monitor records as a pcapng stream and reads such streams back. Going out, each block is
 * built in memory, given its length at both ends once its size is known, and written whole; Start
 * must come before the first Packet, which refers to the interface described there. Coming in,
 * Feed and Finish pass gathered bytes to Blocks, which settles the byte order and cuts off whole
 * blocks, and Block decodes one and calls the sink. Byte order and interface list carry over
 * between blocks until a section header replaces them.
 */
#include "analysers/pcapng.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string_view>
#include <utility>

#include "cli/message_text.h"
#include "monitor/wire_marks.h"
#include "monitor/wire_split.h"

namespace analysers {
namespace {

// Its bytes read the same from either end (0A 0D 0D 0A), so a section header is recognised before
// its byte order is known.
constexpr std::uint32_t SectionHeaderBlock = 0x0A0D0D0A;
constexpr std::uint32_t InterfaceBlock = 1;
constexpr std::uint32_t SimplePacketBlock = 3;
constexpr std::uint32_t EnhancedPacketBlock = 6;
// Read in the wrong byte order this comes out as 0x4D3C2B1A, which tells the reader to swap.
constexpr std::uint32_t ByteOrderMagic = 0x1A2B3C4D;
constexpr std::uint16_t OptEnd = 0;
constexpr std::uint16_t OptComment = 1;
constexpr std::uint16_t ShbUserApplication = 4;
constexpr std::uint16_t IfName = 2;
constexpr std::uint16_t IfTsResolution = 9;
constexpr std::uint16_t EpbFlags = 2;
// The direction takes the flags' two lowest bits; when they are neither 1 nor 2, the reader works
// the direction out from the bytes.
constexpr std::uint32_t FlagInbound = 1;
constexpr std::uint32_t FlagOutbound = 2;
// The highest of the flags' link-layer errors.
constexpr std::uint32_t FlagSymbolError = 0x80000000;
// The packet's wire marks, in an option of local use (the code's highest
// bit set), read only from packets exported to the zeph dissector: for each
// marked byte, in order of place, two 32-bit numbers in the section's byte
// order, the byte's place among the packet's bytes (from 0) and its mark.
constexpr std::uint16_t EpbWireMarks = 0x805A;
// These two numbers are stored in captures: changing them would make captures already written
// unreadable or misread.
constexpr std::uint32_t MarkFramingError = 1;
constexpr std::uint32_t MarkBreak = 2;
// The most marks one such option holds; a packet with more has more of them.
constexpr std::size_t MarksPerOption = 0xFFFF / 8;
// The exported-PDU tags in front of each packet (big-endian, as Wireshark
// writes them): the dissector's name, then the end of the tags.
constexpr std::uint16_t PduDissectorName = 12;
constexpr std::uint16_t PduEnd = 0;

using Block = std::vector<std::uint8_t>;

// Lowest byte first by shifting, whatever the machine's order: 0x1A2B3C4D goes out as 4D 3C 2B 1A.
void Put32(Block& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(Block& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Rounds the whole block's size up, not the last value's, so it is right only while whatever came
// before ended on a multiple of four: 5 bytes get three zeros, 8 get none.
void Pad(Block& b) {
    while (b.size() % 4 != 0)
        b.push_back(0);
}
// The length told is the value's own, without the padding: a value of 1 byte says 1 and takes 8
// bytes in the block, 4 of them code and length.
void PutOption(Block& b, std::uint16_t code, const void* value, std::uint16_t length) {
    Put16(b, code);
    Put16(b, length);
    const auto* bytes = static_cast<const std::uint8_t*>(value);
    b.insert(b.end(), bytes, bytes + length);
    Pad(b);
}
void PutText(Block& b, std::uint16_t code, const std::string& text) {
    PutOption(b, code, text.data(), static_cast<std::uint16_t>(text.size()));
}
// Type and a place for the length; Close writes the length at both ends.
Block Open(std::uint32_t type) {
    Block b;
    Put32(b, type);
    Put32(b, 0);
    return b;
}
void Close(Block& b) {
    // The 4 is for the closing length not yet appended: 28 bytes so far become a block of 32, and
    // both ends say 32. The contents must be padded by now, as the reader refuses a length that is
    // no multiple of four.
    const auto total = static_cast<std::uint32_t>(b.size() + 4);
    Put32(b, total);
    for (int i = 0; i < 4; ++i)
        b[4 + i] = static_cast<std::uint8_t>(total >> (8 * i));
}

// Built once and put in front of every packet. For "zeph" it is 12 bytes: 00 0C 00 04, the four
// letters, then 00 00 00 00 for the end.
const Block& PduTags() {
    static const Block tags = [] {
        Block t;
        const std::size_t name = std::strlen(DissectorName);
        for (const std::size_t b : {std::size_t{0}, std::size_t{PduDissectorName}, std::size_t{0}, name})
            t.push_back(static_cast<std::uint8_t>(b));
        for (std::size_t i = 0; i < name; ++i)
            t.push_back(static_cast<std::uint8_t>(DissectorName[i]));
        Pad(t);
        for (int i = 0; i < 4; ++i)
            t.push_back(0); // PduEnd, length 0
        return t;
    }();
    return tags;
}

// A reader of one section's numbers in its own byte order.
struct Cursor {
    // The bytes are borrowed, and U32 and U16 check no bounds: the caller first makes sure that
    // the whole number lies within them.
    const std::uint8_t* data;
    std::size_t size;
    // False takes the first byte as the lowest, true as the highest; the machine's own order plays
    // no part.
    bool swap = false;
    std::uint32_t U32(std::size_t at) const {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= std::uint32_t{data[at + static_cast<std::size_t>(i)]} << (swap ? 8 * (3 - i) : 8 * i);
        return v;
    }
    std::uint16_t U16(std::size_t at) const {
        return static_cast<std::uint16_t>(swap ? (data[at] << 8) | data[at + 1]
                                               : data[at] | (data[at + 1] << 8));
    }
};

// Walks the options from `at` to `end`, calling take(code, offset, length).
template <typename F> void Options(const Cursor& c, std::size_t at, std::size_t end, F take) {
    while (at + 4 <= end) {
        const std::uint16_t code = c.U16(at);
        const std::uint16_t length = c.U16(at + 2);
        // An option that would run past the end stops the walk like the end option does, without
        // an error; take has then seen only the options before it.
        if (code == OptEnd || at + 4 + length > end) return;
        take(code, at + 4, length);
        // The stored length leaves out the padding, so it is rounded up here: a length of 5 moves
        // on by 4 + 8 = 12.
        at += 4 + ((length + 3u) & ~3u);
    }
}

// The wire marks of our option, at value and size bytes long, added to those
// of the packet's `count` bytes; what is wrong with them, or "".
std::string TakeMarks(const Cursor& c, std::size_t value, std::uint16_t size, std::size_t count,
                      monitor::ByteMarks& marks) {
    if (size % 8 != 0)
        return "its wire marks are " + std::to_string(size) + " bytes long, not pairs of 32-bit numbers";
    for (std::size_t pair = value; pair + 8 <= value + size; pair += 8) {
        const std::uint32_t place = c.U32(pair), mark = c.U32(pair + 4);
        if (mark != MarkFramingError && mark != MarkBreak)
            return "its wire mark " + std::to_string(mark) +
                   " is neither 1 (a framing error) nor 2 (a break)";
        // Places count from 0 in the file and from 1 in messages; the sum is made in 64 bits so
        // that the highest place does not wrap to 0.
        if (place >= count)
            return "a wire mark at byte " + std::to_string(std::uint64_t{place} + 1) + " of " +
                   std::to_string(count);
        // A place given twice is refused too. Since marks gathers over all of a packet's options,
        // the order must also hold from one option to the next.
        if (!marks.empty() && place <= marks.back().at) return "its wire marks are not in order of place";
        marks.push_back(
            {place, mark == MarkBreak ? monitor::WireMark::Break : monitor::WireMark::FramingError});
    }
    return "";
}

std::string LinkTypeName(std::uint16_t type) {
    switch (type) {
    case 1: return "1 (Ethernet)";
    case 101: return "101 (raw IP)";
    case 147: return "147 (user 0)";
    default: return std::to_string(type);
    }
}

} // namespace

// A failed write is remembered for good: later writes are still tried, but Good stays false.
void PcapngWriter::Put(const Block& block) {
    if (std::fwrite(block.data(), 1, block.size(), file_) != block.size()) good_ = false;
}

void PcapngWriter::Start(const std::string& application) {
    Block shb = Open(SectionHeaderBlock);
    Put32(shb, ByteOrderMagic);
    // Format version 1.0, the major number first.
    Put16(shb, 1);
    Put16(shb, 0);
    Put32(shb, 0xFFFFFFFF); // section length not given
    Put32(shb, 0xFFFFFFFF);
    PutText(shb, ShbUserApplication, application);
    PutOption(shb, OptEnd, nullptr, 0);
    Close(shb);
    Put(shb);

    Block idb = Open(InterfaceBlock);
    Put16(idb, UpperPduLinkType);
    Put16(idb, 0);
    Put32(idb, 0); // no snapshot limit
    PutText(idb, IfName, "ZEPH sensor line");
    // An exponent: ticks of 10^-6 s, so that Packet can write its microseconds unconverted.
    const std::uint8_t microseconds = 6;
    PutOption(idb, IfTsResolution, &microseconds, 1);
    PutOption(idb, OptEnd, nullptr, 0);
    Close(idb);
    Put(idb);
}

void PcapngWriter::Packet(monitor::Micros at, monitor::Direction direction,
                          std::span<const std::uint8_t> bytes, std::span<const monitor::ByteMark> marks) {
    const Block& tags = PduTags();
    // Counts the tags and the bytes but not the padding after them, which is how the reader knows
    // where the packet's last byte is.
    const auto captured = static_cast<std::uint32_t>(tags.size() + bytes.size());
    // The field is unsigned, so a time before 0 is written as 0 rather than wrapping to a huge
    // one.
    const auto time = static_cast<std::uint64_t>(at < 0 ? 0 : at);
    Block epb = Open(EnhancedPacketBlock);
    Put32(epb, 0); // the one interface
    Put32(epb, static_cast<std::uint32_t>(time >> 32));
    Put32(epb, static_cast<std::uint32_t>(time));
    Put32(epb, captured);
    Put32(epb, captured);
    epb.insert(epb.end(), tags.begin(), tags.end());
    epb.insert(epb.end(), bytes.begin(), bytes.end());
    Pad(epb);
    std::uint32_t flags = direction == monitor::Direction::Rx ? FlagInbound : FlagOutbound;
    // A byte read with a framing error or as a break: the flags' symbol
    // error, and the comment says which.
    if (!marks.empty()) flags |= FlagSymbolError;
    PutOption(epb, EpbFlags, &flags, 4);
    if (!marks.empty()) PutText(epb, OptComment, monitor::MarksText(marks));
    // An option's length has 16 bits, so it holds at most 8191 marks of 8 bytes: 8192 marks make
    // one option of 8191 and one of 1. Each is a multiple of four long and needs no padding.
    for (std::size_t first = 0; first < marks.size(); first += MarksPerOption) {
        const std::size_t count = std::min(MarksPerOption, marks.size() - first);
        Put16(epb, EpbWireMarks);
        Put16(epb, static_cast<std::uint16_t>(count * 8));
        for (const monitor::ByteMark& m : marks.subspan(first, count)) {
            Put32(epb, m.at);
            Put32(epb, m.mark == monitor::WireMark::Break ? MarkBreak : MarkFramingError);
        }
    }
    PutOption(epb, OptEnd, nullptr, 0);
    Close(epb);
    Put(epb);
}

PcapngReader::PcapngReader(Sink sink) : sink_(std::move(sink)) {}

// Stop at the first false: a block that failed stays at the front of held_, and a further call
// would meet it again.
bool PcapngReader::Feed(std::string_view piece, std::string& error) {
    held_.append(piece);
    seen_ += piece.size();
    return Blocks(false, error);
}

bool PcapngReader::Finish(std::string& error) {
    return Blocks(true, error);
}

bool PcapngReader::Blocks(bool final, std::string& error) {
    // This pointer, and each Cursor made from it, reaches into held_, so held_ may change only
    // after the loop.
    const auto* const data = reinterpret_cast<const std::uint8_t*>(held_.data());
    if (!checked_) {
        // 28 bytes is the shortest section header: type, length, magic, version, section length
        // and closing length. Until that many have come, a short first piece is no error; at the
        // end of the stream it is.
        if (!final && seen_ < 28) return true;
        if (seen_ < 28 || Cursor{data, held_.size()}.U32(0) != SectionHeaderBlock) {
            error = "not a pcapng file";
            return false;
        }
        checked_ = true;
    }
    std::size_t next = 0; // of the next block in held_
    bool good = true;
    while (next < held_.size()) {
        const std::size_t at = base_ + next; // in the stream, as messages tell it
        Cursor c{data + next, held_.size() - next, swap_};
        // Type and two lengths make 12 bytes, the shortest block. Having them also lets the magic
        // at offset 8 be read below.
        if (c.size < 12) {
            if (final) {
                error = "cut short at byte " + std::to_string(at);
                good = false;
            }
            break;
        }
        const std::uint32_t type = c.U32(0);
        // Each section may have its own byte order: the one in force is tried first, then the
        // other.
        if (type == SectionHeaderBlock && c.U32(8) != ByteOrderMagic) {
            c.swap = !c.swap;
            if (c.U32(8) != ByteOrderMagic) {
                error = "bad byte-order magic at byte " + std::to_string(at);
                good = false;
                break;
            }
        }
        const std::uint32_t length = c.U32(4);
        // A length beyond the bytes held is an error only at the end of the stream; before that
        // the block is merely incomplete. The lower limit also ensures that next moves on.
        if (length < 12 || length % 4 != 0 || (length > c.size && final)) {
            error = "bad block length at byte " + std::to_string(at);
            good = false;
            break;
        }
        if (length > c.size) break; // the rest of it is still to come
        // Taken over only once the header is whole, since an incomplete one is looked at afresh on
        // the next call. Interface numbers start from 0 again in each section, but packet_ counts
        // on.
        if (type == SectionHeaderBlock) {
            swap_ = c.swap;
            interfaces_.clear();
        }
        if (!Block(c.data, length, error)) {
            good = false;
            break;
        }
        next += length;
    }
    // Only a block not yet whole is kept.
    held_.erase(0, next);
    base_ += next;
    return good;
}

bool PcapngReader::Block(const std::uint8_t* block, std::uint32_t length, std::string& error) {
    const Cursor c{block, length, swap_};
    const std::uint32_t type = c.U32(0);
    // Leaves out the closing length, so that the options' walk does not take it for an option.
    const std::size_t end = length - 4;
    if (type == InterfaceBlock && length >= 20) {
        PcapngInterface i;
        i.linkType = c.U16(8);
        Options(c, 16, end, [&](std::uint16_t code, std::size_t value, std::uint16_t size) {
            if (code != IfTsResolution || size < 1) return;
            // The low seven bits are an exponent, of 2 when the top bit is set and otherwise of
            // 10: 6 gives 1000000 ticks a second, 0x8A gives 1024. Without this option the default
            // of 1e6 stays.
            const std::uint8_t r = c.data[value];
            double ticks = 1;
            for (int k = 0; k < (r & 0x7F); ++k)
                ticks *= (r & 0x80) != 0 ? 2 : 10;
            i.ticksPerSecond = ticks;
        });
        interfaces_.push_back(i);
        return true;
    }
    // Other kinds of block are passed over and do not count in the packet numbers that errors
    // show.
    if (type != EnhancedPacketBlock && type != SimplePacketBlock) return true;
    ++packet_;
    const auto where = [this] { return "packet " + std::to_string(packet_) + ": "; };
    if (type == SimplePacketBlock) {
        error = where() + "a simple packet block has no time; save the capture as pcapng with times";
        return false;
    }
    // Blocks lets no block under 12 bytes through, so this read is within it even before the check
    // for 32: 28 bytes up to the packet's data and 4 for the closing length.
    const std::uint32_t iface = c.U32(8);
    if (length < 32 || iface >= interfaces_.size()) {
        error = where() + "names no interface described before it";
        return false;
    }
    const PcapngInterface& in = interfaces_[iface];
    if (in.linkType != UpperPduLinkType) {
        error = where() + "link type " + LinkTypeName(in.linkType) + ", not ZEPH frames (" +
                std::to_string(UpperPduLinkType) + ", exported to the zeph dissector)";
        return false;
    }
    const std::uint64_t ticks = (std::uint64_t{c.U32(12)} << 32) | c.U32(16);
    const std::uint32_t captured = c.U32(20);
    const std::size_t data = 28;
    if (data + captured > end) {
        error = where() + "longer than its block";
        return false;
    }
    // The exported-PDU tags, big-endian whatever the section's order.
    std::size_t p = data;
    std::string_view dissector;
    for (;;) {
        if (p + 4 > data + captured) {
            error = where() + "its exported-PDU tags run past the packet";
            return false;
        }
        const unsigned tag = (c.data[p] << 8) | c.data[p + 1];
        const unsigned size = (c.data[p + 2] << 8) | c.data[p + 3];
        p += 4;
        if (tag == PduEnd) break;
        if (p + size > data + captured) {
            error = where() + "its exported-PDU tags run past the packet";
            return false;
        }
        if (tag == PduDissectorName) {
            const char* const name = reinterpret_cast<const char*>(c.data + p);
            // The name ends at its first zero, if any, so one padded within its own size still
            // matches.
            dissector = std::string_view(name, strnlen(name, size));
        }
        p += (size + 3u) & ~3u;
    }
    if (dissector != DissectorName) {
        error = where() + "exported to the dissector '" + zeph::cli::Shown(dissector) + "', not to " +
                DissectorName;
        return false;
    }
    // The half makes the later cast round to the nearest: 1499600 ticks at 1e9 a second are 1499.6
    // us, and 1500.1 is cut to 1500.
    const double us = static_cast<double>(ticks) * 1e6 / in.ticksPerSecond + 0.5;
    // At or past MaxTraceTime as a double rounds it: later than a trace
    // holds, and perhaps than a Micros does.
    if (!(us < static_cast<double>(monitor::MaxTraceTime))) {
        char ms[64];
        std::snprintf(ms, sizeof ms, "%.3f", us / 1000);
        error = where() + "time " + ms + " ms is " + monitor::PastTheLatestTraceTime();
        return false;
    }
    entry_.time = static_cast<monitor::Micros>(us);
    entry_.bytes.assign(c.data + p, c.data + data + captured);
    entry_.marks.clear();
    std::uint32_t flags = 0;
    bool marked = false, commented = false;
    std::string bad;
    // Options start at the next multiple of four after the data (49 becomes 52). They may come in
    // any order, so this walk only gathers, and what depends on several of them is decided after
    // it.
    Options(c, (data + captured + 3) & ~std::size_t{3}, end,
            [&](std::uint16_t code, std::size_t value, std::uint16_t size) {
                if (code == EpbFlags && size == 4) flags = c.U32(value);
                if (code == OptComment) commented = true;
                if (code == EpbWireMarks && bad.empty()) {
                    marked = true;
                    bad = TakeMarks(c, value, size, entry_.bytes.size(), entry_.marks);
                }
            });
    if (!bad.empty()) {
        error = where() + bad;
        return false;
    }
    // Without the option (a capture another program wrote again keeps the
    // flags and the comments, not an option of local use), the comment the
    // symbol error's flag points to says the marks.
    if (!marked && commented && (flags & FlagSymbolError) != 0)
        Options(c, (data + captured + 3) & ~std::size_t{3}, end,
                [&](std::uint16_t code, std::size_t value, std::uint16_t size) {
                    const char* const text = reinterpret_cast<const char*>(c.data + value);
                    if (code == OptComment && entry_.marks.empty())
                        monitor::ParseMarksText(std::string_view(text, strnlen(text, size)),
                                                entry_.bytes.size(), entry_.marks);
                });
    // A packet of nothing but tags gives no entry, though it has its number.
    if (entry_.bytes.empty()) return true;
    if ((flags & 3) == FlagInbound || (flags & 3) == FlagOutbound) {
        entry_.direction = (flags & 3) == FlagInbound ? monitor::Direction::Rx : monitor::Direction::Tx;
        sink_(entry_);
        return true;
    }
    // Made anew for each packet, so no bytes are joined across packets; Flush then hands over what
    // the splitter still holds.
    monitor::WireSplit split;
    runs_.clear();
    std::vector<monitor::WireMark> each;
    if (!entry_.marks.empty()) monitor::SpreadMarks(entry_.marks, entry_.bytes.size(), each);
    split.Feed(entry_.time, entry_.bytes.data(), entry_.bytes.size(), runs_,
               each.empty() ? nullptr : each.data());
    split.Flush(runs_);
    for (auto& run : runs_) {
        entry_.time = run.time;
        entry_.direction = run.direction;
        entry_.bytes.swap(run.bytes);
        // Places are counted again from the run's own start: a mark on the packet's byte 10, in a
        // run that begins at byte 9, gets place 1.
        entry_.marks.clear();
        for (std::size_t i = 0; i < run.marks.size(); ++i)
            if (run.marks[i] != monitor::WireMark::None)
                entry_.marks.push_back({static_cast<std::uint32_t>(i), run.marks[i]});
        sink_(entry_);
    }
    return true;
}

// On false, entries keeps the packets read before the fault, and Finish is not called after a
// failed Feed.
bool ReadPcapng(const std::string& text, std::vector<monitor::TraceEntry>& entries, std::string& error) {
    entries.clear();
    PcapngReader reader([&entries](const monitor::TraceEntry& e) { entries.push_back(e); });
    return reader.Feed(text, error) && reader.Finish(error);
}

} // namespace analysers
