// The base of the errors that carry a message for the user. The message is
// kept whole, NUL bytes included: what() is a C string and ends at the first
// NUL, so messages are read through message().
#pragma once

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

} // namespace drivolan
