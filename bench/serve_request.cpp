#include "bench/serve_request.h"

namespace zeph::bench {
namespace {

// The message of a JSON parse error without the library's error code.
std::string ParseErrorText(const std::string& what) {
    const std::size_t end = what.find("] ");
    return what.substr(end == std::string::npos ? 0 : end + 2);
}

} // namespace

bool ReadRequestJson(const std::string& text, Json& request, std::string& error) {
    bool tooDeep = false;
    // The parser's depth is that of the enclosing arrays and objects; what
    // lies deeper is dropped as it is read, never held.
    const Json::parser_callback_t bound = [&tooDeep](int depth, Json::parse_event_t event, Json&) {
        if ((event != Json::parse_event_t::object_start && event != Json::parse_event_t::array_start) ||
            depth < MaxRequestDepth)
            return true;
        tooDeep = true;
        return false;
    };
    try {
        request = Json::parse(text, bound);
    } catch (const Json::exception& e) {
        // A syntax error, or a number beyond a double (1e400).
        error = "bad JSON: " + ParseErrorText(e.what());
        return false;
    }
    if (tooDeep) {
        error =
            "a request nests deeper than " + std::to_string(MaxRequestDepth) + " levels, the most one may";
        return false;
    }
    return true;
}

} // namespace zeph::bench
