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

std::string TimelinePage(std::string_view data) {
    const std::string_view page(reinterpret_cast<const char*>(PageBytes), sizeof PageBytes);
    const std::size_t at = page.find(Marker);
    std::string out(page.substr(0, at));
    out.reserve(page.size() + data.size() + data.size() / 64);
    // Inside the script element nothing may close it or open a comment:
    // JSON may write "<\/" and "<\u0021" for the same text.
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (data[i] == '<' && i + 1 < data.size() && (data[i + 1] == '/' || data[i + 1] == '!')) {
            out += data[i + 1] == '/' ? "<\\/" : "<\\u0021";
            ++i;
            continue;
        }
        out += data[i];
    }
    out += page.substr(at + Marker.size());
    return out;
}

} // namespace zeph::hosting
