#include "host/font_preload.h"

#include <fontconfig/fontconfig.h>
#include <system_error>

namespace zeph::host {

FontPreload::FontPreload() {
    try {
        thread_ = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to spare: Qt loads the configuration when it needs it.
    }
}

FontPreload::~FontPreload() {
    if (thread_.joinable()) thread_.join();
}

} // namespace zeph::host
