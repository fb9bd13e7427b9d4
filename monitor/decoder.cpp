/*
 * Cuts the byte stream of each direction into records. Feed and FeedTimed append to a lane and
 * call Parse, which moves the lane's start forward: it emits a frame, hands a byte to the open
 * stretch of noise, or stops to wait for more. A long pause, Idle or Finish leads to Close, which
 * parses with final set so that nothing stays waiting. Emit writes out open noise before its own
 * record, which keeps a lane's records in stream order. Both lanes share the last commanded
 * address, because an acknowledge takes its sender from an earlier command.
 */
#include "monitor/decoder.h"

#include "link/command_forms.h"
#include "link/commands.h"
#include "link/framing.h"
#include "link/message_forms.h"

namespace monitor {
namespace {

using zeph::FrameEnd;
using zeph::FrameStart;

// Bytes of a frame through its checksum, and with its end byte.
std::size_t ThroughChecksum(std::uint8_t length) {
    // The 4 are start, address, length and checksum: a body of 2 gives 6 bytes, and 7 with the end
    // byte.
    return 4u + length;
}

// Reads up to index 3 + length, so the caller must have checked that the checksum byte has
// arrived.
bool ChecksumHolds(const std::uint8_t* frame) {
    return zeph::FrameChecksum(frame[1], frame[2], frame + 3) == frame[3 + frame[2]];
}

enum class Inner { None, Found, NeedMore };

// Looks for a whole good frame starting in [from, to): a frame with a wrong
// checksum that holds one was cut short by it. Frames that cannot be
// checked yet make the search wait for more bytes, unless this is the end.
Inner FindGoodFrame(const Bytes& bytes, std::size_t from, std::size_t to, bool final, std::size_t& at) {
    const std::size_t n = bytes.size();
    for (std::size_t q = from; q < to; ++q) {
        if (bytes[q] != FrameStart) continue;
        if (q + 3 > n) {
            if (final) continue;
            // Waiting at the first open candidate, rather than trying later ones, keeps the result
            // the same however the bytes were cut into chunks.
            return Inner::NeedMore;
        }
        if (bytes[q + 1] < zeph::LowestAddress || bytes[q + 2] == 0) continue;
        const std::size_t whole = ThroughChecksum(bytes[q + 2]) + 1;
        // Only the start has to lie before to; the frame itself may run past it, up to the end of
        // the buffer.
        if (q + whole > n) {
            if (final) continue;
            return Inner::NeedMore;
        }
        if (ChecksumHolds(&bytes[q]) && bytes[q + whole - 1] == FrameEnd) {
            at = q;
            return Inner::Found;
        }
    }
    return Inner::None;
}

bool TakenBy(Direction d, std::uint8_t address) {
    if (d == Direction::Rx) return address == zeph::DisplayAddress || address == zeph::BroadcastAddress;
    return address == zeph::CompassAddress || address == zeph::AttitudeAddress ||
           address == zeph::BroadcastAddress;
}

} // namespace

void Classify(Record& r, std::uint8_t lastCommanded) {
    const Bytes& b = r.bytes;
    r.command = -1;
    r.from = NoUnit;
    r.to = b.size() >= 2 ? b[1] : NoUnit;
    const std::size_t length = b.size() >= 3 ? b[2] : 0;
    // The body bytes really present, without checksum and end byte. A whole frame of 7 bytes with
    // length 2 gives 2; one cut after 8 bytes with length 10 gives 5.
    const std::size_t have = b.size() > 3 ? std::min(length, b.size() - 3) : 0;
    if (have == 0) {
        r.kind = Kind::Fragment;
        return;
    }
    const std::uint8_t* body = &b[3];
    const std::uint8_t id = body[0];
    if (id == zeph::CompassCommand || id == zeph::AttitudeCommand) {
        r.from = zeph::DisplayAddress;
        const int kind =
            zeph::CommandKindOf(r.to, body, static_cast<zeph::u32>(length), static_cast<zeph::u32>(have));
        r.kind = kind >= 0 ? Kind::Command : Kind::UnknownCommand;
        r.command = static_cast<std::int8_t>(kind);
        return;
    }
    switch (id) {
    case zeph::MsgAck:
        r.kind = Kind::Ack;
        // NoUnit when no command has been seen since the start or a Reset.
        r.from = lastCommanded;
        return;
    case zeph::MsgCompassHeading:
        r.from = zeph::CompassAddress;
        // The kind follows the length the frame declares, not the bytes present, so a heading that
        // was cut short still gets its proper kind.
        r.kind = length < zeph::HeadingForm.length    ? Kind::HeadingShort
                 : length == zeph::HeadingForm.length ? Kind::Heading
                                                      : Kind::HeadingTilt;
        return;
    case zeph::MsgCompassRaw:
        r.from = zeph::CompassAddress;
        r.kind = length < zeph::RawForm.length     ? Kind::RawShort
                 : length == zeph::RawZForm.length ? Kind::RawZ
                                                   : Kind::Raw;
        return;
    case zeph::MsgAttitude: {
        r.from = zeph::AttitudeAddress;
        // body[0] is the message id, so a field at offset k is body[1 + k] and needs k + 2 bytes
        // present. The test on have must come first, as a cut frame may end before the field.
        const bool decodedSub = have >= 2 + zeph::AttitudeFields::SubFormat &&
                                zeph::DecodedSubFormat(body[1 + zeph::AttitudeFields::SubFormat]);
        if (length == zeph::ShortAttitudeForm.length) {
            r.kind = Kind::AttitudeShort;
        } else if (length == zeph::AttitudeForm.length && decodedSub) {
            r.kind = Kind::Attitude16;
        } else if (length == zeph::AttitudeTurnForm.length && decodedSub) {
            r.kind = Kind::Attitude18;
        } else {
            r.kind = Kind::AttitudeUndecoded;
        }
        return;
    }
    default: r.kind = Kind::UnknownMessage; return;
    }
}

// Keeps marks either empty or exactly as long as bytes. At the first real mark the bytes already
// held are filled in with None, which has to happen before the new bytes are added, while
// bytes.size() is still the old count.
void Decoder::Take(Lane& lane, const std::uint8_t* bytes, std::size_t count, const WireMark* marks) {
    bool marked = !lane.marks.empty();
    if (marks != nullptr && !marked) {
        for (std::size_t i = 0; i < count && !marked; ++i)
            marked = marks[i] != WireMark::None;
        if (marked) lane.marks.assign(lane.bytes.size(), WireMark::None);
    }
    lane.bytes.insert(lane.bytes.end(), bytes, bytes + count);
    if (!marked) return;
    if (marks != nullptr) {
        lane.marks.insert(lane.marks.end(), marks, marks + count);
    } else {
        lane.marks.insert(lane.marks.end(), count, WireMark::None);
    }
}

// Leaves the open noise alone, since a stretch may go on over several feeds. Clearing the marks
// puts the lane back to carrying none.
void Decoder::DropTaken(Lane& lane) {
    lane.bytes.clear();
    lane.times.clear();
    lane.marks.clear();
    lane.start = 0;
}

void Decoder::Feed(Direction d, Micros time, const std::uint8_t* bytes, std::size_t count,
                   std::vector<Record>& out, const WireMark* marks) {
    // An empty feed must not touch lane.last, or it would hide a pause.
    if (count == 0) return;
    Lane& lane = LaneOf(d);
    // Closing comes before Take, so that bytes from before the pause never join those after it. A
    // pause of exactly the gap does not close.
    if (lane.any && time - lane.last > gap_) Close(d, out);
    Take(lane, bytes, count, marks);
    lane.times.insert(lane.times.end(), count, time);
    lane.last = time;
    lane.any = true;
    Parse(d, false, out);
}

void Decoder::FeedTimed(Direction d, const Micros* times, const std::uint8_t* bytes, std::size_t count,
                        std::vector<Record>& out, const WireMark* marks) {
    // Stretches without a pause longer than the gap, each as one feed.
    for (std::size_t from = 0; from < count;) {
        // With the default gap, times 0, 100 and 300000 make two stretches: the first two bytes,
        // then the third after a Close, as 299900 is more than 200000.
        std::size_t to = from + 1;
        while (to < count && times[to] - times[to - 1] <= gap_)
            ++to;
        Lane& lane = LaneOf(d);
        if (lane.any && times[from] - lane.last > gap_) Close(d, out);
        Take(lane, bytes + from, to - from, marks != nullptr ? marks + from : nullptr);
        lane.times.insert(lane.times.end(), times + from, times + to);
        lane.last = times[to - 1];
        lane.any = true;
        Parse(d, false, out);
        from = to;
    }
}

void Decoder::Idle(Micros now, std::vector<Record>& out) {
    for (Direction d : {Direction::Rx, Direction::Tx}) {
        const Lane& lane = LaneOf(d);
        // Close clears any, so further calls during the same silence do nothing.
        if (lane.any && now - lane.last > gap_) Close(d, out);
    }
}

void Decoder::Finish(std::vector<Record>& out) {
    Close(Direction::Rx, out);
    Close(Direction::Tx, out);
}

void Decoder::Reset() {
    rx_ = Lane{};
    tx_ = Lane{};
    lastCommanded_ = NoUnit;
}

// A final Parse uses up every byte, as each of its waits is skipped then. It may add to the noise,
// so the noise is written out after it. With any cleared, the next feed is not measured against
// the old time.
void Decoder::Close(Direction d, std::vector<Record>& out) {
    Lane& lane = LaneOf(d);
    Parse(d, true, out);
    EmitNoise(lane, d, out);
    DropTaken(lane);
    lane.any = false;
}

void Decoder::EmitNoise(Lane& lane, Direction d, std::vector<Record>& out) {
    if (lane.noise.empty()) return;
    Record& r = out.emplace_back();
    r.time = lane.noiseTime;
    r.direction = d;
    r.verdict = Verdict::Noise;
    r.kind = Kind::Noise;
    r.bytes.swap(lane.noise);
    lane.noise.clear();
    r.marks.swap(lane.noiseMarks);
    lane.noiseMarks.clear();
}

void Decoder::TakeNoise(Lane& lane, std::size_t length, Direction d, std::vector<Record>& out) {
    for (std::size_t i = 0; i < length; ++i) {
        // The mark's index is its place within the noise record, so it is taken before the byte is
        // added.
        if (!lane.marks.empty() && lane.marks[lane.start] != WireMark::None)
            lane.noiseMarks.push_back(
                ByteMark{static_cast<std::uint32_t>(lane.noise.size()), lane.marks[lane.start]});
        lane.noise.push_back(lane.bytes[lane.start]);
        // Overwritten for each byte, so the record carries the time of its last byte, as a frame
        // does.
        lane.noiseTime = lane.times[lane.start];
        ++lane.start;
        // A run of 130 noise bytes gives records of 64 and 64; the last 2 stay open until a frame
        // or a Close follows.
        if (lane.noise.size() >= NoiseLimit) EmitNoise(lane, d, out);
    }
}

void Decoder::Emit(Direction d, Verdict v, std::size_t length, std::vector<Record>& out) {
    Lane& lane = LaneOf(d);
    // Must come before r is taken: it can append to out, and growing the vector would leave the
    // reference dangling.
    EmitNoise(lane, d, out);
    Record& r = out.emplace_back();
    const auto first = lane.bytes.begin() + static_cast<std::ptrdiff_t>(lane.start);
    r.bytes.assign(first, first + static_cast<std::ptrdiff_t>(length));
    r.time = lane.times[lane.start + length - 1];
    r.direction = d;
    if (!lane.marks.empty())
        for (std::size_t i = 0; i < length; ++i)
            if (const WireMark m = lane.marks[lane.start + i]; m != WireMark::None)
                r.marks.push_back(ByteMark{static_cast<std::uint32_t>(i), m});
    lane.start += length;
    // Length 1 alone is not enough, as a lone start byte at the end of a stream is also emitted
    // with one byte.
    if (length == 1 && r.bytes[0] == zeph::DisplayAddress) {
        r.kind = Kind::Claim;
        r.from = zeph::DisplayAddress;
        r.verdict = v;
        return;
    }
    Classify(r, lastCommanded_);
    // Only a well-formed frame is judged further; a framing error keeps the verdict Parse gave it.
    if (v == Verdict::Ok) {
        if (d == Direction::Rx && r.bytes[2] > zeph::RxPayloadSize + 1) {
            v = Verdict::BodyTooLong;
        } else if (!TakenBy(d, r.to)) {
            v = Verdict::ForAnotherUnit;
        }
    }
    r.verdict = v;
    // Tests v after the changes above, so a command to a unit that does not take it leaves the
    // remembered sensor as it was.
    if (r.kind == Kind::Command && v == Verdict::Ok) lastCommanded_ = r.to;
}

// Each turn of the loop moves lane.start on or breaks to wait, and it breaks only when final is
// false. What is left is looked at again from the same start byte on the next call.
void Decoder::Parse(Direction d, bool final, std::vector<Record>& out) {
    Lane& lane = LaneOf(d);
    const Bytes& p = lane.bytes;
    while (lane.start < p.size()) {
        const std::size_t i = lane.start;
        const std::size_t n = p.size();
        const std::uint8_t b = p[i];
        if (b == zeph::DisplayAddress) {
            // The claim byte stands in front of a frame; alone it is noise.
            if (i + 1 == n && !final) break;
            if (i + 1 < n && p[i + 1] == FrameStart) {
                Emit(d, Verdict::Ok, 1, out);
            } else {
                TakeNoise(lane, 1, d, out);
            }
            continue;
        }
        if (b != FrameStart) {
            TakeNoise(lane, 1, d, out);
            continue;
        }
        // A start byte: is a frame behind it?
        if (i + 3 > n) {
            if (!final) break;
            // With just the start byte, or a possible address behind it, the rest counts as a
            // frame cut short; an impossible address makes the start byte noise.
            if (i + 1 < n && p[i + 1] < zeph::LowestAddress) {
                TakeNoise(lane, 1, d, out);
            } else {
                Emit(d, Verdict::CutShort, n - i, out);
            }
            continue;
        }
        if (p[i + 1] < zeph::LowestAddress || p[i + 2] == 0) {
            // The display drops these at once: they are no frame.
            TakeNoise(lane, 1, d, out);
            continue;
        }
        // For a frame at 0 with length 2 this is 5, and the end byte belongs at 6.
        const std::size_t sumAt = i + ThroughChecksum(p[i + 2]) - 1;
        std::size_t inner = 0;
        if (sumAt >= n) {
            if (!final) break;
            // The declared length may be wrong or bytes may be lost, so a good frame among the
            // rest ends this record and is parsed next.
            const Inner found = FindGoodFrame(p, i + 1, n, true, inner);
            Emit(d, Verdict::CutShort, (found == Inner::Found ? inner : n) - i, out);
            continue;
        }
        if (!ChecksumHolds(&p[i])) {
            const Inner found = FindGoodFrame(p, i + 1, sumAt + 1, final, inner);
            // A frame inside may still prove good, and that would change where this record ends.
            if (found == Inner::NeedMore) break;
            if (found == Inner::Found) {
                Emit(d, Verdict::CutShort, inner - i, out);
                continue;
            }
            if (sumAt + 1 == n && !final) break; // is the end byte there?
            // The end byte is taken along when present; left behind, it would turn into noise of
            // its own.
            const bool end = sumAt + 1 < n && p[sumAt + 1] == FrameEnd;
            Emit(d, Verdict::BadChecksum, sumAt + (end ? 2 : 1) - i, out);
            continue;
        }
        if (sumAt + 1 == n) {
            if (!final) break;
            Emit(d, Verdict::MissingEnd, sumAt + 1 - i, out);
            continue;
        }
        if (p[sumAt + 1] != FrameEnd) {
            Emit(d, Verdict::MissingEnd, sumAt + 1 - i, out);
            continue;
        }
        Emit(d, Verdict::Ok, sumAt + 2 - i, out);
    }
    // Keep the buffer short: drop what is in records already.
    if (lane.start == lane.bytes.size()) {
        DropTaken(lane);
    } else if (lane.start >= 4096) {
        const auto taken = static_cast<std::ptrdiff_t>(lane.start);
        lane.bytes.erase(lane.bytes.begin(), lane.bytes.begin() + taken);
        lane.times.erase(lane.times.begin(), lane.times.begin() + taken);
        if (!lane.marks.empty()) lane.marks.erase(lane.marks.begin(), lane.marks.begin() + taken);
        lane.start = 0;
    }
}

} // namespace monitor
