#include <netdb.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <type_traits>

#include "IdExceptions.h"

namespace {

struct MessageCase {
    int code;
    const char* text;
};

constexpr MessageCase Messages[] = {
    {10004, "Interrupted system call."},
    {10009, "Bad file number."},
    {10013, "Access denied."},
    {10014, "Bad address."},
    {10022, "Invalid argument."},
    {10024, "Too many open files."},
    {10035, "Operation would block. "},
    {10036, "Operation now in progress."},
    {10037, "Operation already in progress."},
    {10038, "Socket operation on non-socket."},
    {10039, "Destination address required."},
    {10040, "Message too long."},
    {10041, "Protocol wrong type for socket."},
    {10042, "Bad protocol option."},
    {10043, "Protocol not supported."},
    {10044, "Socket type not supported."},
    {10045, "Operation not supported on socket."},
    {10046, "Protocol family not supported."},
    {10047, "Address family not supported by protocol family."},
    {10048, "Address already in use."},
    {10049, "Cannot assign requested address."},
    {10050, "Network is down."},
    {10051, "Network is unreachable."},
    {10052, "Net dropped connection or reset."},
    {10053, "Software caused connection abort."},
    {10054, "Connection reset by peer."},
    {10055, "No buffer space available."},
    {10056, "Socket is already connected."},
    {10057, "Socket is not connected."},
    {10058, "Cannot send or receive after socket is closed."},
    {10059, "Too many references, cannot splice."},
    {10060, "Connection timed out."},
    {10061, "Connection refused."},
    {10062, "Too many levels of symbolic links."},
    {10063, "File name too long."},
    {10064, "Host is down."},
    {10065, "No route to host."},
    {10066, "Directory not empty"},
    {11001, "Host not found."},
    // Codes without a text end in CR LF.
    {0, ""},
    {10000, ""},
    {10067, ""},
    {11002, ""},
    {11003, ""},
    {11004, ""},
    {20005, ""},
    {-1, ""},
};

TEST(SocketErrorMessage, FollowsTheTable) {
    for (const MessageCase& c : Messages) {
        std::string expected = "Socket Error # " + std::to_string(c.code) + "\r\n" + c.text;
        EXPECT_EQ(SocketErrorMessage(c.code), expected);
        EIdSocketError error(c.code);
        EXPECT_EQ(error.Message(), expected);
        EXPECT_EQ(error.LastError(), c.code);
    }
}

TEST(SocketErrorMessage, KeepsPercentSignsOutOfTheFormat) {
    EXPECT_EQ(EIdWS2StubError("WS2_32.DLL", "%s %d %n").Message(),
              "Error on loading Winsock2 library (WS2_32.DLL): %s %d %n");
}

TEST(IdExceptions, CarryTheirMessages) {
    EXPECT_EQ(EIdConnClosedGracefully().Message(), "Connection Closed Gracefully.");
    EXPECT_EQ(EIdCouldNotBindSocket().Message(),
              "Could not bind socket. Address and port are already in use.");
    EXPECT_EQ(EIdStackInitializationFailed().Message(), "Winsock Initialization Error.");
    EXPECT_EQ(EIdWS2StubError("WS2_32.DLL", "The specified module could not be found.").Message(),
              "Error on loading Winsock2 library (WS2_32.DLL): "
              "The specified module could not be found.");
    EXPECT_EQ(EIdInvalidSocket().Message(), "Cannot allocate socket.");
    EXPECT_EQ(EIdAlreadyConnected().Message(), "Already connected.");
    EXPECT_EQ(EIdReadTimeout().Message(), "Read Timeout");
    EXPECT_STREQ(EIdReadTimeout().what(), "Read Timeout");
}

TEST(IdExceptions, FormTheHierarchy) {
    static_assert(std::is_base_of_v<Exception, EIdException>);
    static_assert(std::is_base_of_v<EIdSilentException, EIdConnClosedGracefully>);
    static_assert(std::is_base_of_v<EIdSocketHandleError, EIdCouldNotBindSocket>);
    static_assert(std::is_base_of_v<EIdStackError, EIdStackInitializationFailed>);
    static_assert(std::is_base_of_v<EIdException, EIdSilentException>);
    static_assert(std::is_base_of_v<EIdException, EIdSocketHandleError>);
    static_assert(std::is_base_of_v<EIdException, EIdStackError>);
    static_assert(std::is_base_of_v<EIdException, EIdWS2StubError>);
    static_assert(std::is_base_of_v<EIdException, EIdInvalidSocket>);
    static_assert(std::is_base_of_v<EIdException, EIdAlreadyConnected>);
    static_assert(std::is_base_of_v<EIdException, EIdReadTimeout>);
    static_assert(std::is_base_of_v<EIdException, EIdSocketError>);
}

struct CodeCase {
    int errnoValue;
    int code;
};

constexpr CodeCase ErrnoCodes[] = {
    {EINTR, 10004},           {EBADF, 10009},         {EACCES, 10013},
    {EFAULT, 10014},          {EINVAL, 10022},        {EMFILE, 10024},
    {EWOULDBLOCK, 10035},     {EAGAIN, 10035},        {EINPROGRESS, 10036},
    {EALREADY, 10037},        {ENOTSOCK, 10038},      {EDESTADDRREQ, 10039},
    {EMSGSIZE, 10040},        {EPROTOTYPE, 10041},    {ENOPROTOOPT, 10042},
    {EPROTONOSUPPORT, 10043}, {ESOCKTNOSUPPORT, 10044}, {EOPNOTSUPP, 10045},
    {EPFNOSUPPORT, 10046},    {EAFNOSUPPORT, 10047},  {EADDRINUSE, 10048},
    {EADDRNOTAVAIL, 10049},   {ENETDOWN, 10050},      {ENETUNREACH, 10051},
    {ENETRESET, 10052},       {ECONNABORTED, 10053},  {ECONNRESET, 10054},
    {ENOBUFS, 10055},         {EISCONN, 10056},       {ENOTCONN, 10057},
    {EPIPE, 10058},           {ESHUTDOWN, 10058},     {ETOOMANYREFS, 10059},
    {ETIMEDOUT, 10060},       {ECONNREFUSED, 10061},  {ELOOP, 10062},
    {ENAMETOOLONG, 10063},    {EHOSTDOWN, 10064},     {EHOSTUNREACH, 10065},
    {ENOTEMPTY, 10066},
    // Near relations without a name of their own.
    {EPERM, 10013},           {ENFILE, 10024},        {ENOMEM, 10055},
    // No counterpart: far outside the Windows Sockets range, so no text is borrowed.
    {EIO, UnmappedErrnoBase + EIO},
    {EDEADLK, UnmappedErrnoBase + EDEADLK},
    {EPROTO, UnmappedErrnoBase + EPROTO},
};

TEST(SocketErrorCodeFromErrno, FollowsTheTable) {
    for (const CodeCase& c : ErrnoCodes) {
        SCOPED_TRACE(c.errnoValue);
        EXPECT_EQ(SocketErrorCodeFromErrno(c.errnoValue), c.code);
    }
}

TEST(SocketErrorCodeFromErrno, GivesEveryOtherErrnoACodeWithoutText) {
    for (int errnoValue = 1; errnoValue < 256; ++errnoValue) {
        SCOPED_TRACE(errnoValue);
        int code = SocketErrorCodeFromErrno(errnoValue);
        if (code >= 10000 && code < 12000) continue;
        EXPECT_EQ(code, UnmappedErrnoBase + errnoValue);
        EXPECT_EQ(SocketErrorMessage(code), "Socket Error # " + std::to_string(code) + "\r\n");
    }
}

struct ResolverCase {
    int gaiResult;
    int errnoValue;
    int code;
};

constexpr ResolverCase ResolverCodes[] = {
    {EAI_NONAME, 0, 11001},      {EAI_NODATA, 0, 11001},       {EAI_ADDRFAMILY, 0, 11004},
    {EAI_AGAIN, 0, 11002},       {EAI_FAIL, 0, 11003},         {EAI_MEMORY, 0, 11003},
    {EAI_FAMILY, 0, 11003},      {EAI_SOCKTYPE, 0, 11003},     {EAI_BADFLAGS, 0, 11003},
    {EAI_SERVICE, 0, 11003},     {EAI_SYSTEM, ENOMEM, 10055},  {EAI_SYSTEM, EMFILE, 10024},
    {EAI_SYSTEM, ECONNREFUSED, 10061},
};

TEST(SocketErrorCodeFromResolver, FollowsTheTable) {
    for (const ResolverCase& c : ResolverCodes) {
        SCOPED_TRACE(c.gaiResult);
        EXPECT_EQ(SocketErrorCodeFromResolver(c.gaiResult, c.errnoValue), c.code);
    }
}

}  // namespace
