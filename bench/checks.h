// The script's checks, read from the bench's host: expect (a value, the
// log, tx, the screen against its golden), expect frames, expect health,
// and the condition of wait until. A failed check goes to the run's
// findings; the run goes on or stops as the interpreter decides.
#pragma once

#include <cstdint>
#include <string>

#include "bench/bench_host.h"
#include "bench/findings.h"
#include "bench/golden_store.h"
#include "bench/script.h"

namespace zeph::bench {

// The text print gives of c's subject. The log, tx and frames hand out
// what came since they were last looked at.
std::string SubjectText(BenchHost& host, const Command& c);

class Checks {
  public:
    Checks(BenchHost& host, GoldenStore& goldens, Findings& findings)
        : host_(host), goldens_(goldens), findings_(findings) {}

    void Expect(const Command& c);
    void ExpectFrames(const Command& c);
    void ExpectHealth(const Command& c);
    // Whether the condition of a wait until holds now; frames count only
    // those among the records taken after the first `from`.
    bool Holds(const Command& c, std::uint64_t from);
    // A wait until whose condition never held: "after 3 passes", ...; a
    // frame's wait began with the first `from` records taken.
    void UntilFailed(const Command& c, const std::string& after, std::uint64_t from);

  private:
    void ExpectLcd(const Command& c);
    void Fail(int line, const std::string& message);

    BenchHost& host_;
    GoldenStore& goldens_;
    Findings& findings_;
};

} // namespace zeph::bench
