// UTF-8, the program's text, as the UTF-16 of Windows's interfaces, and back.
#pragma once

#include <cstddef>
#include <string>

namespace zerlo {

std::wstring wideOf(const std::string& utf8);
std::string narrowOf(const wchar_t* text, std::size_t length);

}  // namespace zerlo
