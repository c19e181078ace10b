// UTF-8 as the programs meet it in names and messages: whether a text is
// well formed, and a text shortened for a message without cutting a
// character in two.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace drivolan {

// The length of the well-formed UTF-8 character at the start of `text` (1 for
// an ASCII byte), or 0 when it starts with a byte that begins none (a
// continuation byte, an overlong form, a surrogate, a code point above U+10FFFF,
// a character cut off by the end of the text). 0 for an empty text.
inline std::size_t Utf8Length(std::string_view text) {
    if (text.empty())
        return 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    return length;
}

// True when the whole text is well-formed UTF-8.
inline bool IsUtf8(std::string_view text) {
    while (!text.empty()) {
        const std::size_t length = Utf8Length(text);
        if (length == 0)
            return false;
        text.remove_prefix(length);
    }
    return true;
}

// The text itself when it holds at most `characters` characters, else its
// first `characters` characters followed by "...". A byte that begins no
// character counts as one, so that a text that is not UTF-8 is shortened too;
// a character is never cut.
inline std::string ShortenedText(std::string_view text, std::size_t characters) {
    std::size_t end = 0;
    for (std::size_t count = 0; end < text.size(); ++count) {
        if (count == characters)
            return std::string(text.substr(0, end)) + "...";
        const std::size_t length = Utf8Length(text.substr(end));
        end += length == 0 ? 1 : length;
    }
    return std::string(text);
}

} // namespace drivolan
