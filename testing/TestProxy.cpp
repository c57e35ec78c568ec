#include "TestProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace {

int ConnectToLoopback(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Loops until every byte has gone, retrying on EINTR; MSG_NOSIGNAL makes a vanished peer an error
// return instead of SIGPIPE.
bool SendAll(int fd, const std::string& bytes) {
    for (std::size_t sent = 0; sent < bytes.size();) {
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

TestProxy::TestProxy(Kind kind) : TestProxy(kind, Options{}) {}

TestProxy::TestProxy(Kind kind, Options options)
    : kind_(kind), options_(std::move(options)), listener_("test proxy", LoopbackListener::Ipv4()) {
    listener_.AcceptEach([this](int fd) { Serve(fd); });
}

TestProxy::~TestProxy() = default;

std::vector<TestProxy::Request> TestProxy::Requests() {
    std::lock_guard lock(mutex_);
    return requests_;
}

// The predicate is checked under mutex_ before any wait, so requests logged before the call count
// too; false once timeoutMs passes with fewer than count.
bool TestProxy::WaitForRequests(std::size_t count, int timeoutMs) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return requests_.size() >= count; });
}

void TestProxy::Log(Request request) {
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(request));
    changed_.notify_all();
}

void TestProxy::Serve(int fd) {
    Handle(fd);
    ::close(fd);
}

// False when the proxy stops or the client goes away first.
bool TestProxy::ReadExactly(int fd, char* data, std::size_t size) {
    for (std::size_t got = 0; got < size;) {
        // Stop is checked first, so a stopping proxy returns even when client bytes are ready too.
        pollfd fds[2] = {{listener_.StopFd(), POLLIN, 0}, {fd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno == EINTR) continue;
        if (fds[0].revents & POLLIN) return false;
        ssize_t n = ::recv(fd, data + got, size - got, 0);
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

void TestProxy::Handle(int fd) {
    Request request;
    // Each handshake logs what it read and returns true only when relaying should follow.
    const bool granted = kind_ == Kind::Socks5 ? Socks5(fd, request) : HttpConnect(fd, request);
    if (!granted) return;
    int server = ConnectToLoopback(request.port);
    // The success reply is built before connecting but sent only once the connection to the server
    // exists; otherwise the failure reply of the same kind goes instead.
    const std::string reply = kind_ == Kind::Socks5
                                  ? std::string("\x05\x00\x00\x01\x7f\x00\x00\x01\x00\x00", 10)
                                  : "HTTP/1.1 200 Connection established\r\n\r\n";
    if (server < 0) {
        SendAll(fd, kind_ == Kind::Socks5 ? std::string("\x05\x05\x00\x01\0\0\0\0\0\0", 10)
                                          : "HTTP/1.1 502 Bad Gateway\r\n\r\n");
        return;
    }
    if (SendAll(fd, reply)) Relay(fd, server);
    ::close(server);
}

bool TestProxy::Socks5(int fd, Request& request) {
    char head[2];
    if (!ReadExactly(fd, head, 2)) return false;
    // head[1] is the number of methods offered; going through unsigned char keeps a count up to
    // 255 from turning negative.
    std::string methods(static_cast<unsigned char>(head[1]), '\0');
    if (!ReadExactly(fd, methods.data(), methods.size())) return false;
    const bool wantLogin = !options_.user.empty();
    // With options_.user set only the login method is accepted; a client not offering it is
    // refused and its empty request still logged.
    const char method = wantLogin ? 2 : 0;
    if (methods.find(method) == std::string::npos) {
        SendAll(fd, std::string("\x05\xff", 2));
        Log(request);
        return false;
    }
    SendAll(fd, std::string{5, method});
    if (wantLogin) {
        char part[256];
        if (!ReadExactly(fd, part, 2)) return false;
        // part[1] is the user's length; part is then reused, its first byte taking the password's
        // length.
        request.user.resize(static_cast<unsigned char>(part[1]));
        if (!ReadExactly(fd, request.user.data(), request.user.size()) || !ReadExactly(fd, part, 1))
            return false;
        request.password.resize(static_cast<unsigned char>(part[0]));
        if (!ReadExactly(fd, request.password.data(), request.password.size())) return false;
        // A refused login is logged with the user and password sent, so tests can check them.
        const bool accepted = request.user == options_.user && request.password == options_.password;
        SendAll(fd, std::string{1, accepted ? '\0' : '\1'});
        if (!accepted) {
            Log(request);
            return false;
        }
    }
    char ask[4];
    if (!ReadExactly(fd, ask, 4)) return false;
    // ask[3] picks the address form: 1 reads 4 bytes as IPv4, 4 reads 16 as IPv6, any other value
    // a length byte and a name.
    if (ask[3] == 1 || ask[3] == 4) {
        char address[16];
        const int family = ask[3] == 1 ? AF_INET : AF_INET6;
        if (!ReadExactly(fd, address, family == AF_INET ? 4 : 16)) return false;
        char text[INET6_ADDRSTRLEN] = {};
        ::inet_ntop(family, address, text, sizeof text);
        request.target = std::string("address ") + text;
    } else {
        char length = 0;
        if (!ReadExactly(fd, &length, 1)) return false;
        std::string name(static_cast<unsigned char>(length), '\0');
        if (!ReadExactly(fd, name.data(), name.size())) return false;
        request.target = "name " + name;
    }
    unsigned char port[2];
    if (!ReadExactly(fd, reinterpret_cast<char*>(port), 2)) return false;
    // Big-endian: bytes 0x00 0x2B give port 43.
    request.port = port[0] << 8 | port[1];
    Log(request);
    // The request is logged before this refusal, so Requests shows what a refused client asked.
    if (options_.refuseWith != 0) {
        SendAll(fd, std::string{5, static_cast<char>(options_.refuseWith), 0, 1, 0, 0, 0, 0, 0, 0});
        return false;
    }
    return true;
}

bool TestProxy::HttpConnect(int fd, Request& request) {
    std::string head;
    char byte = 0;
    // One byte at a time, so nothing after the blank line is taken from the socket; over 8192
    // bytes without it ends the handshake.
    while (!head.ends_with("\r\n\r\n")) {
        if (head.size() > 8192 || !ReadExactly(fd, &byte, 1)) return false;
        head += byte;
    }
    // "CONNECT host:port HTTP/1.1"
    const std::size_t first = head.find(' '), second = head.find(' ', first + 1);
    // For "CONNECT host:43 HTTP/1.1" the target is "host:43" and the port, after the last colon,
    // is 43.
    request.target = head.substr(first + 1, second - first - 1);
    request.port = std::stoi(request.target.substr(request.target.rfind(':') + 1));
    const std::string field = "\r\nProxy-Authorization: ";
    if (std::size_t at = head.find(field); at != std::string::npos)
        request.user = head.substr(at + field.size(), head.find("\r\n", at + 2) - at - field.size());
    Log(request);
    // Any other method is logged but gets no reply and no relay.
    return head.starts_with("CONNECT ");
}

void TestProxy::Relay(int client, int server) {
    bool clientOpen = true, serverOpen = true;
    char buffer[16384];
    // A side that has ended is polled as -1, which poll ignores, while the other direction keeps
    // flowing.
    while (clientOpen || serverOpen) {
        pollfd fds[3] = {{listener_.StopFd(), POLLIN, 0},
                         {clientOpen ? client : -1, POLLIN, 0},
                         {serverOpen ? server : -1, POLLIN, 0}};
        if (::poll(fds, 3, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[0].revents & POLLIN) return;
        // Both sides are served in one pass, so a busy client cannot starve the server's
        // direction.
        for (int side = 1; side <= 2; ++side) {
            if (fds[side].revents == 0) continue;
            const int from = side == 1 ? client : server, to = side == 1 ? server : client;
            ssize_t n = ::recv(from, buffer, sizeof buffer, 0);
            if (n > 0 && SendAll(to, std::string(buffer, static_cast<std::size_t>(n)))) continue;
            // One side is done: pass its end on, and stop at once on a failure.
            if (n < 0) return;
            ::shutdown(to, SHUT_WR);
            (side == 1 ? clientOpen : serverOpen) = false;
        }
    }
}
