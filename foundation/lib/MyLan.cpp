#include "foundation/lib/MyLan.h"

std::uint16_t CurrentLan = 1;

std::string LanString(std::uint16_t /*Lang*/, std::string_view Text) { return std::string(Text); }

std::string LanPChar(std::uint16_t Lang, std::string_view Text) { return LanString(Lang, Text); }
