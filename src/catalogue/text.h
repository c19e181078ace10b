// Small text helpers shared by the readers of what users type.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace drivolan::text {

// Without leading and trailing blanks and tabs.
inline std::string_view Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

inline std::string Lower(std::string_view text) {
    std::string out(text);
    for (char &c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

inline std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

} // namespace drivolan::text
