// Bytes in base64, as a data: URL and a JSON text hold them.
#pragma once

#include <string>
#include <string_view>

namespace zeph::hosting {

std::string Base64(std::string_view bytes);
// The same, appended to out.
void AppendBase64(std::string& out, std::string_view bytes);

} // namespace zeph::hosting
