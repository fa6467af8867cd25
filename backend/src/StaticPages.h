#pragma once
// The service's information pages (index, FAQ, privacy policy, terms and conditions, how to
// play), served from a fixed list compiled into the stand-in: a request's path only picks an
// entry of that list and never reaches the file system.
#include <optional>
#include <string_view>

#include "backend/Http.h"

namespace backend {

// The page for a request path ("/faq.html"; "/" is the index), or nothing for any other path.
std::optional<Response> StaticPage(std::string_view path);

}  // namespace backend
