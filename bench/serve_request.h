// One request line of zeph-bench --serve read as JSON (docs/serve.md): what
// the server takes apart before it looks at a request's fields. A line that
// would take the server down (a value nested too deep to copy or write by
// recursion, a number no double holds) is an error like a syntax error.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace zeph::bench {

// Answers keep their fields in the order written: "id" and "ok" first.
using Json = nlohmann::ordered_json;

// The deepest a request may nest its arrays and objects, the request itself
// the first level: copying a value and writing it out go down it by
// recursion, so a deeper one is refused as it is read.
inline constexpr int MaxRequestDepth = 64;

// The request in text as JSON; false with the error an answer gives ("bad
// JSON: ...", "a request nests deeper than 64 levels, the most one may").
bool ReadRequestJson(const std::string& text, Json& request, std::string& error);

} // namespace zeph::bench
