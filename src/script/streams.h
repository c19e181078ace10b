// The standard streams of both programs.
//
// Output goes through file descriptors whose first failing write is kept
// with the system's reason, so that a program can say why its output was lost
// and end with a failure. Diagnostics show control bytes and bytes that are
// not UTF-8 as \xHH, so that a script's bytes never reach the terminal raw.
// A script is read through a descriptor too: a read error (a folder, a failing
// disk) ends the reading with the system's reason instead of looking like
// the end of the script.
#pragma once

#include <array>
#include <streambuf>
#include <string>
#include <string_view>

namespace drivolan {

// `text` with each control byte but the line break, DEL and each byte that is
// not part of a well-formed UTF-8 character written as \xHH.
std::string TerminalText(std::string_view text);

// Makes sure that descriptors 0, 1 and 2 are taken, so that no file opened
// later takes their numbers; a descriptor that was closed is opened on
// /dev/null the wrong way round, so that using it still fails as closed.
void ReserveStandardDescriptors();

// Writes to a descriptor in blocks. After the first failing write nothing more
// is written and the stream reports the failure.
class DescriptorOutput : public std::streambuf {
public:
    explicit DescriptorOutput(int descriptor) : descriptor_(descriptor) {
        setp(buffer_.data(), buffer_.data() + buffer_.size());
    }
    DescriptorOutput(const DescriptorOutput &) = delete;
    DescriptorOutput &operator=(const DescriptorOutput &) = delete;
    ~DescriptorOutput() override { sync(); }

    // The errno of the first failing write, or 0.
    int error() const { return error_; }

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool drain();

    int descriptor_;
    int error_ = 0;
    std::array<char, 1 << 16> buffer_;
};

// Diagnostics: collects whole lines and writes each through TerminalText.
class DiagnosticOutput : public std::streambuf {
public:
    explicit DiagnosticOutput(int descriptor) : target_(descriptor) {}
    ~DiagnosticOutput() override { sync(); }

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    DescriptorOutput target_;
    std::string line_;
};

// Reads from a descriptor. A failing read throws std::system_error with the
// system's reason; an istream over it rethrows it when its exception mask
// holds badbit, and sets badbit otherwise.
class DescriptorInput : public std::streambuf {
public:
    explicit DescriptorInput(int descriptor) : descriptor_(descriptor) {}
    DescriptorInput(const DescriptorInput &) = delete;
    DescriptorInput &operator=(const DescriptorInput &) = delete;

protected:
    int_type underflow() override;

private:
    int descriptor_;
    std::array<char, 1 << 16> buffer_;
};

} // namespace drivolan
