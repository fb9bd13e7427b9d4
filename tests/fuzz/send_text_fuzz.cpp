// libFuzzer target: any text as a send line (the monitor's send field, the
// simulator's console). What it stands for is at most MaxSendBytes; a frame
// line gives a frame the receiver's framing holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "monitor/send_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    monitor::Bytes bytes;
    std::string error;
    if (!monitor::ParseSendText(text, bytes, error)) {
        if (error.empty()) std::abort(); // a refusal says why
        return 0;
    }
    if (bytes.empty() || bytes.size() > monitor::MaxSendBytes) std::abort();
    if (text.substr(0, 6) == "frame " && (bytes.front() != 0x82 || bytes.back() != 0x83)) std::abort();
    return 0;
}
