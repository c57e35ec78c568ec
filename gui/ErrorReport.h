#pragma once

#include <exception>
#include <string>

// The two ways an error reaches the user. Texts are Shift_JIS.

// The message of an error: an Exception's own message, the what() of a standard exception
// ("Out of memory" for std::bad_alloc), or for an error of any other type "Unknown error: "
// and its class name.
std::string ErrorMessage(const std::exception_ptr& error);

// The error's class name without C++ mangling and without namespaces: "bad_alloc".
std::string ErrorClassName(const std::exception_ptr& error);

// The default error report for an error that leaves an event handler: releases the mouse and
// shows the message, with a "." after it by the final-period rule, in the error box. Returns
// once the box is dismissed; should the report itself fail, there is no one left to tell.
void ShowDefaultErrorReport(const std::exception_ptr& error) noexcept;

// The text of the last-resort report:
// "<class> がモジュール <module> の <address> で発生しました。" CR LF "<message>" ["."] CR LF,
// the "." when the message is not empty and does not end in one.
std::string LastResortReportText(const std::string& className, const std::string& moduleName,
                                 const void* address, const std::string& message);

// The last-resort report for an error while the main window is created. The address is that
// of the error object (C++ keeps no record of where an error was raised); an error that is no
// standard exception shows a null address.
void ShowLastResortReport(const std::exception_ptr& error);
