// Reading arbitrary bytes as a number text and as a ratio cell, with a full
// stop and with a comma as the decimal separator. A reading gives a value or
// the number error naming the text it read, nothing else; every value read
// is written, read back and written again to the same text, and lies close to
// what the C library reads from the same text.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "calc/number.h"

namespace {

using drivolan::Num;

[[noreturn]] void fault(const char *what, std::string_view text, char separator) {
    std::fprintf(stderr, "%s: separator '%c', text of %zu bytes '%.*s'\n", what, separator,
                 text.size(), static_cast<int>(text.size()), text.data());
    std::abort();
}

// The message of a failed reading must name exactly the text read; what() is
// a C string, so a text with a NUL byte is compared up to it.
void checkError(const drivolan::NumberError &e, std::string_view text, char separator) {
    if (std::strcmp(e.what(), drivolan::NotANumberMessage(text).c_str()) != 0)
        fault("wrong message", text, separator);
}

// The C library's reading of a text that ReadNumber accepted.
Num libraryValue(std::string_view text, char separator) {
    std::string copy(text);
    for (char &c : copy)
        if (c == separator)
            c = '.';
    return std::strtold(copy.c_str(), nullptr);
}

void checkValue(Num value, std::string_view text, char separator) {
    if (!std::isfinite(value))
        fault("value not finite", text, separator);
    const std::string written = drivolan::NumberText(value, separator);
    Num again = 0;
    try {
        again = drivolan::ReadNumber(written, separator);
    } catch (const drivolan::NumberError &) {
        fault("written text does not read back", written, separator);
    }
    if (drivolan::NumberText(again, separator) != written)
        fault("written text changes when read back", text, separator);

    // The digits are accumulated and scaled in extended precision: the value
    // differs from the correctly rounded one by a few units of the 64-bit
    // significand. Values near the bottom of the range may underflow to zero.
    const Num exact = libraryValue(text, separator);
    if (std::fabs(exact) < 1e-4900L)
        return;
    if (!(std::fabs(value - exact) <= std::fabs(exact) * 1e-15L))
        fault("value far from the C library's", text, separator);
}

void readAll(std::string_view text, char separator) {
    try {
        checkValue(drivolan::ReadNumber(text, separator), text, separator);
    } catch (const drivolan::NumberError &e) {
        checkError(e, text, separator);
    }

    // A ratio cell: characters 1-2 and 4-5 (or 4 alone) as the two counts.
    const std::string_view first = text.substr(0, 2);
    const std::string_view second = text.size() > 3 ? text.substr(3, 2) : std::string_view{};
    try {
        const auto [a, b] = drivolan::ToothCounts(text, separator);
        checkValue(a, first, separator);
        checkValue(b, second, separator);
    } catch (const drivolan::NumberError &e) {
        bool firstReads = true;
        try {
            drivolan::ReadNumber(first, separator);
        } catch (const drivolan::NumberError &) {
            firstReads = false;
        }
        checkError(e, firstReads ? second : first, separator);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    readAll(text, '.');
    readAll(text, ',');
    return 0;
}
