// Finding records in the monitor: what is typed into its find field,
// matched against a record's kind, verdict, route, meaning and bytes; and
// the record at a time, for jumping to it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "monitor/record.h"

namespace monitor {

// A find text: matched without regard to case against the words of a
// record, and, where it reads as hex bytes (with or without spaces: "E5 0A",
// "e50a"), against a run of the record's bytes as well.
class FindQuery {
  public:
    explicit FindQuery(std::string_view text);
    bool Empty() const { return text_.empty(); }
    bool Matches(const Record& r) const;

  private:
    std::string text_; // lower case
    Bytes bytes_;      // empty when the text is not hex
};

// The records to look through: count of them, the one at an index.
using RecordAt = std::function<const Record&(std::size_t)>;

// The index of the next match after from (forward) or before it, going
// round past the end; from itself is looked at last. count when none
// matches. from may be count, which starts at the first (or the last).
std::size_t FindNext(const FindQuery& query, std::size_t count, const RecordAt& at, std::size_t from,
                     bool forward);

// The index of the first record at or after time, of records in time
// order; count when all are earlier.
std::size_t FirstAtOrAfter(Micros time, std::size_t count, const RecordAt& at);

// A time to jump to, in milliseconds with up to three decimals ("1234.5");
// false with the reason for anything else.
bool ParseMilliseconds(std::string_view text, Micros& time, std::string& error);

} // namespace monitor
