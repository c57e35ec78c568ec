#pragma once

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>

// The system calls the TCP client makes, behind one seam so that tests can make a single call
// misbehave (a send that takes nothing, a resolver failure, EINTR) without a real fault.
// Every function keeps the POSIX contract: -1 and errno, or getaddrinfo's own result codes.
class SocketApi {
public:
    virtual ~SocketApi() = default;

    virtual int Socket(int domain, int type, int protocol);
    virtual int Bind(int fd, const sockaddr* address, socklen_t length);
    virtual int Connect(int fd, const sockaddr* address, socklen_t length);
    virtual ssize_t Send(int fd, const void* data, size_t size, int flags);
    virtual ssize_t Recv(int fd, void* buffer, size_t size, int flags);
    virtual int Poll(pollfd* fds, nfds_t count, int timeoutMs);
    virtual int GetSockOpt(int fd, int level, int name, void* value, socklen_t* length);
    virtual int Fcntl(int fd, int command, int argument);
    virtual int Shutdown(int fd, int how);
    virtual int Close(int fd);
    virtual int GetAddrInfo(const char* node, const char* service, const addrinfo* hints,
                            addrinfo** result);
    virtual void FreeAddrInfo(addrinfo* list);
};

// The real system calls, shared by every client that is not given another seam.
SocketApi& SystemSocketApi();
