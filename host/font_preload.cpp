/*
 * Runs fontconfig's FcInit through std::async, its result ignored by the task.
 */
#include "host/font_preload.h"

#include <fontconfig/fontconfig.h>

namespace zeph::host {

FontPreload::FontPreload()
    : loaded_(std::async(std::launch::async | std::launch::deferred, [] { FcInit(); })) {}

} // namespace zeph::host
