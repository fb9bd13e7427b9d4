#include "host/session_script.h"

namespace zeph::host {

void SessionScript::Input(const std::string& line, int depth) {
    Reach(depth);
    FlushTicks();
    Line(line);
}

void SessionScript::PowerOn(int depth) {
    Input("on", depth);
    readingDepth_ = depth + 1;
    reading_ = pass_ + 1;
}

void SessionScript::PowerOnReturned(int depth) {
    if (readingDepth_ <= depth) return;
    // End the pass being read and let the power-on's remaining passes go
    // by, no more, so that no wait is left over for what comes after.
    FlushTicks();
    if (pass_ + 1 > reading_) Wait(pass_ + 1 - reading_);
    readingDepth_ = depth;
    reading_ = pass_;
}

void SessionScript::Tick(int depth) {
    Reach(depth);
    ++ticks_;
}

void SessionScript::Comment(const std::string& text) {
    FlushTicks();
    Line("# " + text);
}

std::string SessionScript::Take() {
    FlushTicks();
    std::string lines;
    lines.swap(text_);
    return lines;
}

void SessionScript::Reach(int depth) {
    // A recording begun while the unit runs reads from the current pass.
    if (depth > readingDepth_) {
        readingDepth_ = depth;
        reading_ = pass_;
    }
    if (readingDepth_ == 0 || pass_ <= reading_) return;
    FlushTicks();
    Wait(pass_ - reading_);
    reading_ = pass_;
}

void SessionScript::Wait(std::int64_t passes) {
    Line(passes == 1 ? std::string("wait") : "wait " + std::to_string(passes));
}

void SessionScript::FlushTicks() {
    if (ticks_ == 0) return;
    Line(ticks_ == 1 ? std::string("tick") : "tick " + std::to_string(ticks_));
    ticks_ = 0;
}

void SessionScript::Line(const std::string& text) {
    text_ += text;
    text_ += '\n';
}

} // namespace zeph::host
