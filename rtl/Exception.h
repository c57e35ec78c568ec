#pragma once

#include <exception>
#include <string>
#include <utility>

// Root of every error this program raises on purpose. The message is meant for the user and is
// a Shift_JIS byte string, like every other text of the window.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}

    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};
