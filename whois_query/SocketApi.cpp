#include "SocketApi.h"

#include <fcntl.h>
#include <unistd.h>

int SocketApi::Socket(int domain, int type, int protocol) {
    return ::socket(domain, type, protocol);
}

int SocketApi::Bind(int fd, const sockaddr* address, socklen_t length) {
    return ::bind(fd, address, length);
}

int SocketApi::Connect(int fd, const sockaddr* address, socklen_t length) {
    return ::connect(fd, address, length);
}

ssize_t SocketApi::Send(int fd, const void* data, size_t size, int flags) {
    return ::send(fd, data, size, flags);
}

ssize_t SocketApi::Recv(int fd, void* buffer, size_t size, int flags) {
    return ::recv(fd, buffer, size, flags);
}

int SocketApi::Poll(pollfd* fds, nfds_t count, int timeoutMs) {
    return ::poll(fds, count, timeoutMs);
}

int SocketApi::GetSockOpt(int fd, int level, int name, void* value, socklen_t* length) {
    return ::getsockopt(fd, level, name, value, length);
}

int SocketApi::Fcntl(int fd, int command, int argument) {
    return ::fcntl(fd, command, argument);
}

int SocketApi::Shutdown(int fd, int how) {
    return ::shutdown(fd, how);
}

int SocketApi::Close(int fd) {
    return ::close(fd);
}

int SocketApi::GetAddrInfo(const char* node, const char* service, const addrinfo* hints,
                           addrinfo** result) {
    return ::getaddrinfo(node, service, hints, result);
}

void SocketApi::FreeAddrInfo(addrinfo* list) {
    ::freeaddrinfo(list);
}

SocketApi& SystemSocketApi() {
    static SocketApi api;
    return api;
}
