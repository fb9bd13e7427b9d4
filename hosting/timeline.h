// A run on a timeline: every LCD picture the unit presented (kept as the
// bytes that changed), the lines that drove it with their times, the
// failures, the line's records, the lamp, the current page and every state
// variable as it changed, written as one data file (docs/timeline.md) and as
// a page that opens it offline. The host tells the recorder what happens as
// it happens, with the run's time; the recorder reads the unit's state at
// those moments and changes nothing of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <string>
#include <string_view>
#include <vector>

#include "base/types.h"
#include "core/host.h"
#include "lcd/frame_view.h"
#include "monitor/session.h"
#include "unit/state_table.h"

namespace zeph::hosting {

// The data file's format; a reader refuses another.
inline constexpr int TimelineVersion = 1;

// Which lane of inputs an action of the run goes in, if any.
enum class InputLane : u8 { None, Power, Key, Knob, Slider };

// A list that grows a block at a time and never moves what it holds: a
// recorder takes an element or two a pass, and a long run's lists are
// megabytes, copied again at each doubling of a vector.
template <typename T> class BlockList {
  public:
    void push_back(const T& element) {
        if (size_ % PerBlock == 0) {
            blocks_.emplace_back();
            blocks_.back().reserve(PerBlock);
        }
        blocks_.back().push_back(element);
        ++size_;
    }
    T& operator[](std::size_t i) { return blocks_[i / PerBlock][i % PerBlock]; }
    const T& operator[](std::size_t i) const { return blocks_[i / PerBlock][i % PerBlock]; }
    T& back() { return blocks_.back().back(); }
    const T& back() const { return blocks_.back().back(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

  private:
    static constexpr std::size_t PerBlock = 4096;
    std::vector<std::vector<T>> blocks_;
    std::size_t size_ = 0;
};

// Runs of bytes, each kept whole in one block of a megabyte (or of its own
// size when longer), found again by where Put said it was.
class ByteBlocks {
  public:
    using Place = std::uint64_t;
    Place Put(const void* bytes, std::size_t size) {
        if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < size) {
            blocks_.emplace_back();
            blocks_.back().reserve(size > BlockBytes ? size : BlockBytes);
        }
        std::vector<u8>& block = blocks_.back();
        const Place place = Place{blocks_.size() - 1} << 32 | block.size();
        block.insert(block.end(), static_cast<const u8*>(bytes), static_cast<const u8*>(bytes) + size);
        size_ += size;
        return place;
    }
    const u8* At(Place place) const { return blocks_[place >> 32].data() + (place & 0xFFFFFFFF); }
    // Every byte kept.
    std::size_t Size() const { return size_; }

  private:
    static constexpr std::size_t BlockBytes = std::size_t{1} << 20;
    std::vector<std::vector<u8>> blocks_;
    std::size_t size_ = 0;
};

class TimelineRecorder final : public monitor::Listener {
  public:
    // script: the name the page shows; origin: where its times count from
    // ("the bench's virtual start").
    TimelineRecorder(std::string script, std::string origin);

    // A picture presented at this time; the page and the state are read now.
    void Presented(monitor::Micros time, const u8* picture);
    void LampSet(monitor::Micros time, Lamp colour);
    // The host's clock was set from one time to another (a saved state
    // loaded): the timeline goes on from where it was, every later time
    // moved by the difference, so that its times never go back.
    void ClockMoved(monitor::Micros from, monitor::Micros to);
    // A line of the run begins (a script line, a served request's line).
    void ActionBegan(monitor::Micros time, int line, std::string_view text, InputLane lane);
    // A check that failed, or (error) a line that could not do its work.
    void Failed(monitor::Micros time, int line, std::string_view message, std::string_view detail,
                bool error);
    void Take(const monitor::Record& r) override;
    // The run has ended with this result ("passed", "failed", "error").
    void Ended(monitor::Micros time, std::string_view result);

    // The data file's text: JSON, one object (docs/timeline.md); and the
    // same text in pieces, in order, as they are to be written.
    std::string DataText() const;
    void DataPieces(const std::function<void(std::string_view)>& put) const;
    // The same pieces as they are being made, in order: a long list's on a
    // thread of its own from now on, a short one's when it is asked for.
    std::vector<std::shared_future<std::string>> TextParts() const;
    // The pictures kept: one for every change of the screen.
    std::size_t Pictures() const { return pictures_.size(); }

  private:
    // What the recorder takes as the run goes is kept as raw as it came, in
    // lists that grow without a copy of each element's own: the pictures'
    // changed bytes, the records' bytes and the state's changed values. Their
    // JSON text is made only when the files are written.
    struct Picture {
        monitor::Micros time;
        u32 firstRun; // in runs_; its runs end where the next picture's begin
    };
    struct Run {
        u16 offset; // in the frame buffer
        u16 size;
        ByteBlocks::Place at; // in pictureBytes_
    };
    struct Frame {
        monitor::Micros time;
        ByteBlocks::Place at; // in frameBytes_
        u32 size;
        u32 marksAt; // in frameMarks_
        u32 marks;
        monitor::Direction direction;
        monitor::Verdict verdict;
        monitor::Kind kind;
        std::uint8_t from;
        std::uint8_t to;
        std::int8_t command;
    };
    struct Action {
        monitor::Micros time;
        int line;
        ByteBlocks::Place textAt; // in actionText_
        u32 textSize;
        InputLane lane;
        std::size_t before;      // the picture shown as it began (npos: none yet)
        std::size_t after;       // and as it ended
        std::uint64_t presented; // frames presented before it began
    };
    struct Failure {
        monitor::Micros time;
        int line;
        std::string message;
        std::string detail;
        bool error;
        std::size_t action; // the last action of its line begun by then (npos: none)
    };
    struct LampMark {
        monitor::Micros time;
        Lamp colour;
    };
    struct PageMark {
        monitor::Micros time;
        PageRoutine page;
    };
    struct Change {
        monitor::Micros time;
        u32 variable;         // in variables_
        ByteBlocks::Place at; // its bytes, in changeBytes_
    };

    std::size_t Shown() const;
    void SampleState(monitor::Micros time);
    // The action before the newest one ends: its after picture is the one
    // shown now, or the next one presented if none came since it began.
    void EndLastAction();
    // Each long list's elements as JSON text, as the format has them.
    void AppendPictures(std::string& out) const;
    void AppendActions(std::string& out) const;
    void AppendFrames(std::string& out) const;
    void AppendChanges(std::string& out) const;

    std::string script_;
    std::string origin_;
    std::string result_ = "running";
    monitor::Micros end_ = 0;
    monitor::Micros shift_ = 0; // added to every time given, after a clock moved
    u8 last_[FrameBufferSize] = {};
    std::uint64_t presented_ = 0;
    BlockList<Picture> pictures_;
    BlockList<Run> runs_;
    ByteBlocks pictureBytes_;
    BlockList<Action> actions_;
    ByteBlocks actionText_;
    std::vector<std::size_t> awaitingPicture_; // actions whose after picture is the next presented
    std::vector<Failure> failures_;
    BlockList<Frame> frames_;
    ByteBlocks frameBytes_;
    monitor::ByteMarks frameMarks_;
    std::vector<LampMark> lamp_;
    BlockList<PageMark> pages_;
    const StateVariable* currentPage_;
    // Every listed state variable: its name, its bytes when last looked at.
    std::vector<const StateVariable*> variables_;
    struct Watched {
        const void* address;
        u32 size;
        u32 at; // in kept_
    };
    std::vector<Watched> watched_;
    // The same by their size, for a quick look at whether any has changed:
    // most have not, and then that look is all a sample takes.
    std::vector<Watched> ones_;
    std::vector<Watched> fours_;
    std::vector<Watched> eights_;
    std::vector<Watched> longer_;
    bool AnyChanged() const;
    std::vector<u8> kept_;
    BlockList<Change> changes_;
    ByteBlocks changeBytes_;
    bool sampled_ = false;
};

// The page: the viewer, its script and style inline, with the data text
// inside it, so that it opens from a file and fetches nothing.
std::string TimelinePage(std::string_view data);
// The same page in pieces: its head, each piece of the data as the page
// holds it, its tail. A piece is whole JSON text that holds no string cut short.
std::string_view TimelinePageHead();
std::string_view TimelinePageTail();
void PutInPage(std::string_view data, const std::function<void(std::string_view)>& put);
// The data file beside a page: NAME.timeline.html has NAME.timeline.json.
std::string TimelineDataPath(const std::string& pagePath);
// Writes the page and the data file beside it, each whole or not at all;
// false with the reason when one cannot be written. Plain files of an
// earlier run at those names are removed first, whether or not the new ones
// can be written.
bool WriteTimeline(const TimelineRecorder& recorder, const std::string& pagePath, std::string& reason);

} // namespace zeph::hosting
