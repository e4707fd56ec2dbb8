#pragma once
// JSON of driver commands and replies. Strings from outside (a raw command line, a scene file's
// bytes, a promotion server's reply in the log) need not be UTF-8; their bad bytes come out as
// U+FFFD instead of stopping the driver. Numbers in commands are taken only where the game's
// type can hold them, with the same checks as scene values.
#include <optional>
#include <string>

#include "platform/engine/type_info.h"

namespace cd {

std::string jsonText(const Json& j);

// A whole number that fits an int (3 and 3.0 alike); nothing for any other value.
std::optional<int> jsonInt(const Json& j);
// A finite number a float can hold; nothing otherwise.
std::optional<float> jsonFloat(const Json& j);

}  // namespace cd
