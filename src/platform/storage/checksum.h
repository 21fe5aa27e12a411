#pragma once

#include <string>
#include <string_view>

namespace df {

/// As 32 lower-case hexadecimal digits. It tells files apart; it does not protect them.
std::string Md5(std::string_view bytes);

}  // namespace df
