// libFuzzer target: any line as a request to zeph-bench --serve, read as
// the server reads it. It is refused with a reason, or read into a value
// that is written out again (as an answer echoes its id) and reads back the
// same: no line may take the server down.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "bench/serve_request.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using zeph::bench::Json;
    Json request;
    std::string error;
    if (!zeph::bench::ReadRequestJson(std::string(reinterpret_cast<const char*>(data), size), request,
                                      error)) {
        if (error.empty()) std::abort(); // a refusal says why
        return 0;
    }
    const std::string written = request.dump(-1, ' ', false, Json::error_handler_t::replace);
    Json again;
    if (!zeph::bench::ReadRequestJson(written, again, error)) std::abort();
    if (again.dump(-1, ' ', false, Json::error_handler_t::replace) != written) std::abort();
    return 0;
}
