/*
 * Splits a built-in page at a marker and puts data between the halves, escaped for the script
 * element it lands in. One function returns the whole as a string; a caller that streams sends the
 * head, then the escaped pieces, then the tail, in that order.
 */
#include <functional>
#include <string>
#include <string_view>

#include "hosting/timeline.h"

namespace zeph::hosting {
namespace {

// hosting/timeline_page.html as its bytes, made by the build.
constexpr unsigned char PageBytes[] = {
#include "hosting/timeline_page_html.inc"
};
constexpr std::string_view Marker = "/*DATA*/";

} // namespace

std::string_view TimelinePageHead() {
    const std::string_view page(reinterpret_cast<const char*>(PageBytes), sizeof PageBytes);
    return page.substr(0, page.find(Marker));
}

std::string_view TimelinePageTail() {
    const std::string_view page(reinterpret_cast<const char*>(PageBytes), sizeof PageBytes);
    // Skips the marker too, so neither half holds it.
    return page.substr(page.find(Marker) + Marker.size());
}

void PutInPage(std::string_view data, const std::function<void(std::string_view)>& put) {
    // Inside the script element nothing may close it or open a comment:
    // JSON may write "<\/" and "<\u0021" for the same text.
    for (std::size_t from = 0; from < data.size();) {
        const std::size_t lt = data.find('<', from);
        if (lt == std::string_view::npos || lt + 1 == data.size()) {
            put(data.substr(from));
            return;
        }
        put(data.substr(from, lt - from));
        const char next = data[lt + 1];
        if (next == '/' || next == '!') {
            put(next == '/' ? "<\\/" : "<\\u0021");
            from = lt + 2;
        } else {
            put("<");
            // Only the '<' is used up, so the next character is looked at again: "<</" goes out as
            // "<" and then "<\/".
            from = lt + 1;
        }
    }
}

std::string TimelinePage(std::string_view data) {
    std::string out;
    // A guess at the escapes' growth, 100 spare bytes for 6400 of data; past it the string grows
    // by itself.
    out.reserve(sizeof PageBytes + data.size() + data.size() / 64);
    const auto append = [&out](std::string_view piece) { out += piece; };
    append(TimelinePageHead());
    PutInPage(data, append);
    append(TimelinePageTail());
    return out;
}

} // namespace zeph::hosting
