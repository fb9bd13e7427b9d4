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

void TimelinePagePieces(std::string_view data, const std::function<void(std::string_view)>& put) {
    const std::string_view page(reinterpret_cast<const char*>(PageBytes), sizeof PageBytes);
    const std::size_t at = page.find(Marker);
    put(page.substr(0, at));
    // Inside the script element nothing may close it or open a comment:
    // JSON may write "<\/" and "<\u0021" for the same text.
    for (std::size_t from = 0; from < data.size();) {
        const std::size_t lt = data.find('<', from);
        if (lt == std::string_view::npos || lt + 1 == data.size()) {
            put(data.substr(from));
            break;
        }
        put(data.substr(from, lt - from));
        const char next = data[lt + 1];
        if (next == '/' || next == '!') {
            put(next == '/' ? "<\\/" : "<\\u0021");
            from = lt + 2;
        } else {
            put("<");
            from = lt + 1;
        }
    }
    put(page.substr(at + Marker.size()));
}

std::string TimelinePage(std::string_view data) {
    std::string out;
    out.reserve(sizeof PageBytes + data.size() + data.size() / 64);
    TimelinePagePieces(data, [&out](std::string_view piece) { out += piece; });
    return out;
}

} // namespace zeph::hosting
