#pragma once

#include <string>

#include "Exception.h"

// The errors of the TCP client and the WHOIS component, with the messages the user sees.

class EIdException : public Exception {
public:
    using Exception::Exception;
};

class EIdSilentException : public EIdException {
public:
    using EIdException::EIdException;
};

class EIdConnClosedGracefully : public EIdSilentException {
public:
    EIdConnClosedGracefully();
};

class EIdSocketHandleError : public EIdException {
public:
    using EIdException::EIdException;
};

class EIdCouldNotBindSocket : public EIdSocketHandleError {
public:
    EIdCouldNotBindSocket();
};

class EIdStackError : public EIdException {
public:
    using EIdException::EIdException;
};

class EIdStackInitializationFailed : public EIdStackError {
public:
    EIdStackInitializationFailed();
};

// The socket library could not be loaded; libraryName and reason fill the message.
class EIdWS2StubError : public EIdException {
public:
    EIdWS2StubError(const std::string& libraryName, const std::string& reason);
};

class EIdInvalidSocket : public EIdException {
public:
    EIdInvalidSocket();
};

class EIdAlreadyConnected : public EIdException {
public:
    EIdAlreadyConnected();
};

class EIdReadTimeout : public EIdException {
public:
    EIdReadTimeout();
};

// A failure that the socket layer reports with a Windows Sockets error code.
class EIdSocketError : public EIdException {
public:
    explicit EIdSocketError(int code);

    int LastError() const noexcept { return code_; }

private:
    int code_;
};

// "Socket Error # <code>\r\n<text>", with an empty text for codes that have none.
std::string SocketErrorMessage(int code);

// Windows Sockets codes for POSIX errno values and getaddrinfo results.
int SocketErrorCodeFromErrno(int errnoValue);
int SocketErrorCodeFromResolver(int gaiResult, int errnoValue);
