// A window session written as a bench script: every input that reaches the
// instrument, in the bench's words, at the event-processing pass where it
// reached it. Without Qt, so that its rules can be tested alone.
//
// The bench reads a script the way the window processes its events: while no
// loop runs (the instrument is off) lines run one after another; once ON has
// run, each pass runs lines until a `wait`, and `wait N` lets N - 1 further
// passes go by. So an input handled in pass P after one handled in pass Q
// gets `wait (P - Q)` before it, and after ON the bench reads the next lines
// in the first pass of that power-on. When a power-on returns (OFF, or the
// window closing), a wait lets exactly the rest of its passes go by, and the
// bench goes on reading where the window goes on: in the pass that pressed
// ON, or, for the outermost power-on, while off.
//
// depth is always the number of power-ons running (PowerOnDepth).
#pragma once

#include <cstdint>
#include <string>

namespace zeph::host {

class SessionScript {
  public:
    // An event-processing pass of the instrument begins.
    void Pass() { ++pass_; }
    // One input ("push", "slider pitch 5", "rx 82 E5 ...").
    void Input(const std::string& line, int depth);
    // The ON button, before the power-on runs.
    void PowerOn(int depth);
    // A power-on has returned; depth is what is left running.
    void PowerOnReturned(int depth);
    // One timer tick; ticks in a row become one "tick N".
    void Tick(int depth);
    // A comment line, at the current place.
    void Comment(const std::string& text);

    // The script lines written since the last call, each ending in '\n'.
    std::string Take();

  private:
    // Moves the bench on to the pass the window is in.
    void Reach(int depth);
    void Wait(std::int64_t passes);
    void FlushTicks();
    void Line(const std::string& text);

    std::int64_t pass_ = 0;    // passes since the recording began
    std::int64_t reading_ = 0; // the pass whose lines are being written
    int readingDepth_ = 0;     // the power-on that reads them; 0: lines run while off
    std::int64_t ticks_ = 0;   // ticks not yet written
    std::string text_;
};

} // namespace zeph::host
