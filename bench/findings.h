// Where the checks and the golden store hand what they find as a script
// runs; the interpreter reports it (to a controller, or on standard error
// and in the run's lists) and decides whether the run goes on.
#pragma once

#include <string>

#include "bench/script.h"
#include "bench/script_outcome.h"

namespace zeph::bench {

class Findings {
  public:
    virtual void Failed(Failure failure) = 0;
    // The run could not do the work of line c (a file it cannot write).
    virtual void Erred(const Command& c, const std::string& message) = 0;
    // A golden written by line c: "new golden written: g.lcd".
    virtual void GoldenWritten(const Command& c, const std::string& what) = 0;
    // A golden of line c that --update left as it was, since a check failed.
    virtual void GoldenWithheld(const Command& c, const std::string& what) = 0;

  protected:
    ~Findings() = default;
};

} // namespace zeph::bench
