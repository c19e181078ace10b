// The base of the errors that carry a message for the user. The message is
// kept whole, NUL bytes included: what() is a C string and ends at the first
// NUL, so messages are read through message().
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace drivolan {

class MessageError : public std::runtime_error {
public:
    explicit MessageError(const std::string &message)
        : std::runtime_error(message), message_(message) {}

    const std::string &message() const noexcept { return message_; }

private:
    std::string message_;
};

// What went wrong at an edge of the program (a file written, a picture saved,
// a gearbox or a profile checked before it is kept), in words for the user;
// nothing when all went well. Inside the core a failure is an exception
// carrying its message; a Problem is what a front end or a store hands on.
using Problem = std::optional<std::string>;

} // namespace drivolan
