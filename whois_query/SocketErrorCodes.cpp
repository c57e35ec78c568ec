#include <netdb.h>

#include <cerrno>
#include <utility>

#include "IdExceptions.h"

namespace {

// POSIX errno values and the Windows Sockets codes that mean the same. EAGAIN and
// EWOULDBLOCK (and ENOTSUP and EOPNOTSUPP) may share a value; the first match wins.
constexpr std::pair<int, int> ErrnoToSocketCode[] = {
    {EINTR, 10004},           {EBADF, 10009},           {EACCES, 10013},
    {EPERM, 10013},           {EFAULT, 10014},          {EINVAL, 10022},
    {EMFILE, 10024},          {ENFILE, 10024},          {EWOULDBLOCK, 10035},
    {EAGAIN, 10035},          {EINPROGRESS, 10036},     {EALREADY, 10037},
    {ENOTSOCK, 10038},        {EDESTADDRREQ, 10039},    {EMSGSIZE, 10040},
    {EPROTOTYPE, 10041},      {ENOPROTOOPT, 10042},     {EPROTONOSUPPORT, 10043},
    {ESOCKTNOSUPPORT, 10044}, {EOPNOTSUPP, 10045},      {ENOTSUP, 10045},
    {EPFNOSUPPORT, 10046},    {EAFNOSUPPORT, 10047},    {EADDRINUSE, 10048},
    {EADDRNOTAVAIL, 10049},   {ENETDOWN, 10050},        {ENETUNREACH, 10051},
    {ENETRESET, 10052},       {ECONNABORTED, 10053},    {ECONNRESET, 10054},
    {ENOBUFS, 10055},         {ENOMEM, 10055},          {EISCONN, 10056},
    {ENOTCONN, 10057},        {EPIPE, 10058},           {ESHUTDOWN, 10058},
    {ETOOMANYREFS, 10059},    {ETIMEDOUT, 10060},       {ECONNREFUSED, 10061},
    {ELOOP, 10062},           {ENAMETOOLONG, 10063},    {EHOSTDOWN, 10064},
    {EHOSTUNREACH, 10065},    {ENOTEMPTY, 10066},
};

}  // namespace

int SocketErrorCodeFromErrno(int errnoValue) {
    for (auto [posix, code] : ErrnoToSocketCode)
        if (posix == errnoValue) return code;
    return UnmappedErrnoBase + errnoValue;
}

int SocketErrorCodeFromResolver(int gaiResult, int errnoValue) {
    switch (gaiResult) {
        case EAI_NONAME:
#ifdef EAI_NODATA
        case EAI_NODATA:
#endif
            return 11001;  // WSAHOST_NOT_FOUND
#ifdef EAI_ADDRFAMILY
        case EAI_ADDRFAMILY:
            return 11004;  // WSANO_DATA: the name is known but has no IPv4 address
#endif
        case EAI_AGAIN:
            return 11002;  // WSATRY_AGAIN
        case EAI_SYSTEM:
            return SocketErrorCodeFromErrno(errnoValue);
        default:
            return 11003;  // WSANO_RECOVERY, also for EAI_FAIL and misuse of the call
    }
}
