#include <fcntl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "FaultySocketApi.h"
#include "FullBacklogListener.h"
#include "WhoisTestSupport.h"

namespace {

using Server = LoopbackServer;
using Call = FaultySocketApi::Call;
using Fault = FaultySocketApi::Fault;

// An answer in two pieces, so that a query waits and receives at least twice.
std::vector<Server::Step> TwoPieceAnswer() {
    return {Server::Send("ans"), Server::Pause(30), Server::Send("wer")};
}

struct StepFault {
    Fault fault;
    std::string message;
    int connectTimeoutMs = 0;
};

const StepFault StepFaults[] = {
    {{Call::Socket, 1, EMFILE}, "Cannot allocate socket."},
    {{Call::Bind, 1, EADDRINUSE}, "Could not bind socket. Address and port are already in use."},
    {{Call::Bind, 1, EACCES}, "Socket Error # 10013\r\nAccess denied."},
    {{Call::Connect, 1, ECONNREFUSED}, ConnectionRefused},
    {{Call::Connect, 1, ENETUNREACH}, "Socket Error # 10051\r\nNetwork is unreachable."},
    {{Call::Connect, 1, ETIMEDOUT}, "Socket Error # 10060\r\nConnection timed out."},
    {{Call::Send, 1, 0}, "Connection Closed Gracefully."},
    {{Call::Send, 1, EPIPE},
     "Socket Error # 10058\r\nCannot send or receive after socket is closed."},
    {{Call::Send, 1, EIO}, "Socket Error # " + std::to_string(UnmappedErrnoBase + EIO) + "\r\n"},
    {{Call::Poll, 1, EINVAL}, "Read Timeout"},
    {{Call::Poll, 2, ENOMEM}, "Read Timeout"},
    {{Call::Recv, 1, ECONNRESET}, ConnectionReset},
    {{Call::Recv, 2, ETIMEDOUT}, "Socket Error # 10060\r\nConnection timed out."},
    {{Call::Recv, 2, ECONNABORTED}, "Socket Error # 10053\r\nSoftware caused connection abort."},
    // With a connect limit the attempt runs without blocking, and blocking is restored after.
    {{Call::Connect, 1, ECONNREFUSED}, ConnectionRefused, 2000},
    {{Call::Connect, 1, ENETUNREACH}, "Socket Error # 10051\r\nNetwork is unreachable.", 2000},
    {{Call::Fcntl, 1, EBADF}, "Socket Error # 10009\r\nBad file number.", 2000},
    {{Call::Fcntl, 2, EINVAL}, "Socket Error # 10022\r\nInvalid argument.", 2000},
    {{Call::Recv, 1, ECONNRESET}, ConnectionReset, 2000},
};

// Whatever step fails, the query raises its message, every socket it opened is shut down and
// closed, a failed connect has sent nothing, and the next query on the component works.
TEST(FaultInjection, EveryFailingStepLeavesTheComponentClosedAndReady) {
    Server server(TwoPieceAnswer());
    for (const StepFault& c : StepFaults) {
        SCOPED_TRACE(c.message);
        FaultySocketApi api(c.fault);
        TIdWhois whois(api);
        Aim(whois, server);
        whois.SetConnectTimeout(c.connectTimeoutMs);
        EXPECT_EQ(QueryFailure<EIdException>(whois), c.message);
        EXPECT_TRUE(api.FaultHit());
        const int socketsOpened = api.CountOf(Call::Socket) - (c.fault.call == Call::Socket);
        EXPECT_EQ(api.CountOf(Call::Close), socketsOpened);
        if (c.fault.call != Call::Socket) {
            const std::vector<Call>& calls = api.Calls();
            ASSERT_GE(calls.size(), 2u);
            EXPECT_EQ(calls[calls.size() - 2], Call::Shutdown);
            EXPECT_EQ(calls.back(), Call::Close);
        }
        if (c.fault.call == Call::Socket || c.fault.call == Call::Bind ||
            c.fault.call == Call::Connect || c.fault.call == Call::Fcntl) {
            EXPECT_EQ(api.CountOf(Call::Send), 0);
        }
        EXPECT_EQ(whois.Query("example.com"), "answer");
    }
}

TEST(FaultInjection, FailedConnectClosesItsSocketWithoutSending) {
    FaultySocketApi api;
    TIdWhois whois(api);
    whois.SetHost("127.0.0.1");
    whois.SetPort(ClosedPort());
    EXPECT_EQ(QueryFailure<EIdSocketError>(whois), ConnectionRefused);
    EXPECT_EQ(api.Calls(), (std::vector<Call>{Call::Socket, Call::Bind, Call::Connect,
                                              Call::Shutdown, Call::Close}));
}

TEST(FaultInjection, BindInUseRaisesTheBindError) {
    Server server({Server::Close()});
    FaultySocketApi api({Call::Bind, 1, EADDRINUSE});
    TIdWhois whois(api);
    Aim(whois, server);
    EXPECT_THROW(whois.Query("example.com"), EIdCouldNotBindSocket);
}

TEST(FaultInjection, InterruptedCallsAreRetried) {
    const Fault interruptions[] = {
        {Call::Send, 1, EINTR}, {Call::Poll, 1, EINTR}, {Call::Poll, 2, EINTR},
        {Call::Recv, 1, EINTR}, {Call::Recv, 2, EINTR},
    };
    Server server(TwoPieceAnswer());
    for (const Fault& fault : interruptions) {
        SCOPED_TRACE(std::string(FaultySocketApi::Name(fault.call)) + " #" +
                     std::to_string(fault.occurrence));
        FaultySocketApi api(fault);
        TIdWhois whois(api);
        Aim(whois, server);
        EXPECT_EQ(whois.Query("example.com"), "answer");
        EXPECT_TRUE(api.FaultHit());
    }
}

// Hands the system at most three bytes per send.
class TrickleSend : public FaultySocketApi {
public:
    ssize_t Send(int fd, const void* data, size_t size, int flags) override {
        return FaultySocketApi::Send(fd, data, std::min<size_t>(size, 3), flags);
    }
};

TEST(FaultInjection, PartialSendsAreCompleted) {
    const std::string text = "a query line of some length.example.com";
    Server server({Server::Send("ok")});
    TrickleSend api;
    TIdWhois whois(api);
    Aim(whois, server);
    EXPECT_EQ(whois.Query(text), "ok");
    EXPECT_EQ(server.WaitForQuery(0), text + "\r\n");
    EXPECT_EQ(api.CountOf(Call::Send), static_cast<int>((text.size() + 2 + 2) / 3));
}

// Hands out what has arrived in uneven pieces, from a single byte to a whole receive.
class UnevenRecv : public FaultySocketApi {
public:
    ssize_t Recv(int fd, void* buffer, size_t size, int flags) override {
        static constexpr size_t Pieces[] = {1, 4095, 32768, 17, 32767, 2};
        size_t piece = Pieces[next_++ % std::size(Pieces)];
        return FaultySocketApi::Recv(fd, buffer, std::min(size, piece), flags);
    }

private:
    std::size_t next_ = 0;
};

TEST(FaultInjection, UnevenReceivesAreJoinedExactly) {
    const std::string sent = PseudoRandomBytes(300000);
    Server server({Server::Send(sent)});
    UnevenRecv api;
    TIdWhois whois(api);
    Aim(whois, server);
    EXPECT_EQ(whois.Query("example.com"), sent);
}

// Starts the attempt without blocking and then reports what a signal would: EINTR, while the
// connection goes on in the background.
class InterruptedConnect : public FaultySocketApi {
public:
    int Connect(int fd, const sockaddr* address, socklen_t length) override {
        int flags = ::fcntl(fd, F_GETFL);
        ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
        int result = FaultySocketApi::Connect(fd, address, length);
        int error = errno;
        ::fcntl(fd, F_SETFL, flags);
        if (result == 0 || error == EINPROGRESS) {
            interrupted = true;
            errno = EINTR;
            return -1;
        }
        errno = error;
        return result;
    }

    bool interrupted = false;
};

TEST(FaultInjection, InterruptedConnectCompletes) {
    Server server({Server::Send("connected")});
    for (int connectTimeoutMs : {0, 2000}) {
        SCOPED_TRACE(connectTimeoutMs);
        InterruptedConnect api;
        TIdWhois whois(api);
        Aim(whois, server);
        whois.SetConnectTimeout(connectTimeoutMs);
        EXPECT_EQ(whois.Query("example.com"), "connected");
        EXPECT_TRUE(api.interrupted);
    }
}

TEST(FaultInjection, InterruptedConnectReportsItsRefusal) {
    InterruptedConnect api;
    TIdWhois whois(api);
    whois.SetHost("127.0.0.1");
    whois.SetPort(ClosedPort());
    EXPECT_EQ(QueryFailure<EIdSocketError>(whois), ConnectionRefused);
    EXPECT_TRUE(api.interrupted);
    EXPECT_EQ(api.CountOf(Call::Send), 0);
    EXPECT_EQ(api.CountOf(Call::Close), 1);
}

// Cuts every wait short after a slice and reports it as interrupted, as a stream of signals
// would, recording the time-out that each call was given.
class InterruptedPoll : public FaultySocketApi {
public:
    static constexpr int SliceMs = 20;

    int Poll(pollfd* fds, nfds_t count, int timeoutMs) override {
        timeouts.push_back(timeoutMs);
        bool cut = timeoutMs < 0 || timeoutMs > SliceMs;
        int ready = FaultySocketApi::Poll(fds, count, cut ? SliceMs : timeoutMs);
        if (ready == 0 && cut && timeouts.size() < 200) {
            errno = EINTR;
            return -1;
        }
        return ready;
    }

    std::vector<int> timeouts;
};

TEST(FaultInjection, InterruptedWaitKeepsItsDeadline) {
    Server server({Server::StayOpen()});
    InterruptedPoll api;
    TIdWhois whois(api);
    Aim(whois, server, 200);
    EXPECT_EQ(QueryFailure<EIdReadTimeout>(whois), "Read Timeout");
    ASSERT_GE(api.timeouts.size(), 3u);
    EXPECT_EQ(api.timeouts.front(), 200);
    EXPECT_TRUE(std::is_sorted(api.timeouts.rbegin(), api.timeouts.rend()));
    EXPECT_LE(api.timeouts.back(), InterruptedPoll::SliceMs);
}

TEST(FaultInjection, InterruptedConnectWaitKeepsItsDeadline) {
    FullBacklogListener dropping;
    InterruptedPoll api;
    TIdWhois whois(api);
    whois.SetHost("127.0.0.1");
    whois.SetPort(dropping.Port());
    whois.SetConnectTimeout(200);
    EXPECT_EQ(QueryFailure<EIdSocketError>(whois), ConnectionTimedOut);
    ASSERT_GE(api.timeouts.size(), 3u);
    EXPECT_LE(api.timeouts.front(), 200);
    EXPECT_GT(api.timeouts.front(), InterruptedPoll::SliceMs);
    EXPECT_TRUE(std::is_sorted(api.timeouts.rbegin(), api.timeouts.rend()));
    EXPECT_LE(api.timeouts.back(), InterruptedPoll::SliceMs);
    EXPECT_EQ(api.CountOf(Call::Send), 0);
    EXPECT_EQ(api.CountOf(Call::Close), 1);
}

// A connect that never completes and never reaches the system: every wait for it passes at
// once, recording the time-out it was given.
class StalledConnect : public FaultySocketApi {
public:
    int Socket(int domain, int type, int protocol) override {
        socketTypes.push_back(type);
        return FaultySocketApi::Socket(domain, type, protocol);
    }
    int Connect(int, const sockaddr*, socklen_t) override {
        Log(Call::Connect);
        errno = EINPROGRESS;
        return -1;
    }
    int Poll(pollfd*, nfds_t, int timeoutMs) override {
        Log(Call::Poll);
        timeouts.push_back(timeoutMs);
        return 0;
    }

    std::vector<int> socketTypes;
    std::vector<int> timeouts;
};

// A limit makes the attempt one without blocking that is awaited for that long; 0 or less
// leaves a blocking attempt to the system's own limit.
TEST(FaultInjection, ConnectLimitIsTheWaitForTheAttempt) {
    struct Case {
        int connectTimeoutMs;
        bool nonBlocking;
        int waitMs;  // what poll is given, at most
    };
    const Case cases[] = {{21000, true, 21000}, {3000, true, 3000}, {0, false, -1}, {-1, false, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.connectTimeoutMs);
        StalledConnect api;
        TIdWhois whois(api);
        whois.SetHost("127.0.0.1");
        whois.SetConnectTimeout(c.connectTimeoutMs);
        EXPECT_EQ(QueryFailure<EIdSocketError>(whois), ConnectionTimedOut);
        EXPECT_EQ(api.socketTypes,
                  std::vector<int>{SOCK_STREAM | SOCK_CLOEXEC | (c.nonBlocking ? SOCK_NONBLOCK : 0)});
        ASSERT_EQ(api.timeouts.size(), 1u);
        EXPECT_LE(api.timeouts[0], c.waitMs);
        // Only a stall of the whole process could take a second off the wait.
        EXPECT_GT(api.timeouts[0], c.waitMs - 1000);
        EXPECT_EQ(api.Calls(), (std::vector<Call>{Call::Socket, Call::Bind, Call::Connect,
                                                  Call::Poll, Call::Shutdown, Call::Close}));
    }
}

TEST(FaultInjection, InterruptedWaitsWithoutLimitGoOn) {
    Server server({Server::Pause(100), Server::Send("after a while")});
    InterruptedPoll api;
    TIdWhois whois(api);
    Aim(whois, server, 0);
    EXPECT_EQ(whois.Query("example.com"), "after a while");
    EXPECT_GT(api.timeouts.size(), 1u);
    EXPECT_TRUE(std::all_of(api.timeouts.begin(), api.timeouts.end(),
                            [](int timeout) { return timeout == -1; }));
}

// A resolver that never asks the system: it knows one name, with the loopback addresses it is
// given (127.0.0.1 and 127.0.0.2 unless told otherwise), and fails every other name with the
// code it is given.
class FakeResolver : public FaultySocketApi {
public:
    static constexpr const char* KnownName = "whois.example.test";

    explicit FakeResolver(int failure = EAI_NONAME, int failureErrno = 0)
        : failure_(failure), failureErrno_(failureErrno) {}

    int GetAddrInfo(const char* node, const char*, const addrinfo* hints,
                    addrinfo** result) override {
        Log(Call::GetAddrInfo);
        asked.push_back(node);
        EXPECT_EQ(hints->ai_family, AF_INET);
        EXPECT_EQ(hints->ai_socktype, SOCK_STREAM);
        if (asked.back() != KnownName) {
            errno = failureErrno_;
            return failure_;
        }
        *result = nullptr;
        for (auto address = addresses.rbegin(); address != addresses.rend(); ++address)
            *result = Entry(*address, *result);
        return 0;
    }

    void FreeAddrInfo(addrinfo* list) override {
        while (list != nullptr) {
            std::unique_ptr<addrinfo> entry(list);
            std::unique_ptr<sockaddr_in> address(reinterpret_cast<sockaddr_in*>(list->ai_addr));
            list = list->ai_next;
        }
    }

    std::vector<std::string> asked;
    std::vector<in_addr_t> addresses = {INADDR_LOOPBACK, INADDR_LOOPBACK + 1};

private:
    static addrinfo* Entry(in_addr_t address, addrinfo* next) {
        auto* socketAddress = new sockaddr_in{};
        socketAddress->sin_family = AF_INET;
        socketAddress->sin_addr.s_addr = htonl(address);
        auto* entry = new addrinfo{};
        entry->ai_family = AF_INET;
        entry->ai_socktype = SOCK_STREAM;
        entry->ai_addrlen = sizeof *socketAddress;
        entry->ai_addr = reinterpret_cast<sockaddr*>(socketAddress);
        entry->ai_next = next;
        return entry;
    }

    int failure_;
    int failureErrno_;
};

TEST(FaultInjection, ResolvedNameGoesToItsFirstAddressOnly) {
    Server server({Server::Send("resolved")});
    FakeResolver api;
    TIdWhois whois(api);
    Aim(whois, server);
    whois.SetHost(FakeResolver::KnownName);
    EXPECT_EQ(whois.Query("example.com"), "resolved");
    EXPECT_EQ(api.asked, std::vector<std::string>{FakeResolver::KnownName});
    EXPECT_EQ(api.CountOf(Call::Connect), 1);
}

// The addresses a name resolves to in the tests below, all with the server's port: one answers,
// one drops the SYN (a full backlog), one refuses.
constexpr in_addr_t Answering = INADDR_LOOPBACK;
constexpr in_addr_t Dropping = INADDR_LOOPBACK + 1;
constexpr in_addr_t Refusing = INADDR_LOOPBACK + 2;

struct AddressCase {
    const char* what;
    std::vector<in_addr_t> addresses;
    bool tryEvery;
    std::string failure;  // empty: the reply comes
    int attempts;
};

TEST(FaultInjection, NextAddressIsTriedOnlyWhenAsked) {
    const AddressCase cases[] = {
        {"refused, then answered", {Refusing, Answering}, true, "", 2},
        {"timed out, then answered", {Dropping, Answering}, true, "", 2},
        {"the first answers", {Answering, Refusing}, true, "", 1},
        {"refused, the first only", {Refusing, Answering}, false, ConnectionRefused, 1},
        {"timed out, the first only", {Dropping, Answering}, false, ConnectionTimedOut, 1},
        {"all fail, the last refused", {Dropping, Refusing}, true, ConnectionRefused, 2},
        {"all fail, the last timed out", {Refusing, Dropping}, true, ConnectionTimedOut, 2},
    };
    Server server({Server::Send("answer")});
    FullBacklogListener dropping(Dropping, server.Port());
    std::size_t answered = 0;
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.what);
        FakeResolver api;
        api.addresses = c.addresses;
        TIdWhois whois(api);
        Aim(whois, server);
        whois.SetHost(FakeResolver::KnownName);
        whois.SetConnectTimeout(100);
        whois.SetTryEveryAddress(c.tryEvery);
        if (c.failure.empty()) {
            EXPECT_EQ(whois.Query("example.com"), "answer");
            EXPECT_EQ(server.WaitForQuery(answered++), "example.com\r\n");
        } else {
            EXPECT_EQ(QueryFailure<EIdSocketError>(whois), c.failure);
            EXPECT_EQ(api.CountOf(Call::Send), 0);
        }
        EXPECT_EQ(api.CountOf(Call::GetAddrInfo), 1);
        EXPECT_EQ(api.CountOf(Call::Connect), c.attempts);
        // A fresh socket for each attempt, each closed.
        EXPECT_EQ(api.CountOf(Call::Socket), c.attempts);
        EXPECT_EQ(api.CountOf(Call::Close), c.attempts);
    }
}

struct ResolverFailure {
    int result;
    int errnoValue;
    std::string message;
};

TEST(FaultInjection, ResolverFailuresBecomeSocketErrors) {
    const ResolverFailure failures[] = {
        {EAI_NONAME, 0, "Socket Error # 11001\r\nHost not found."},
        {EAI_NODATA, 0, "Socket Error # 11001\r\nHost not found."},
        {EAI_ADDRFAMILY, 0, "Socket Error # 11004\r\n"},
        {EAI_AGAIN, 0, "Socket Error # 11002\r\n"},
        {EAI_FAIL, 0, "Socket Error # 11003\r\n"},
        {EAI_MEMORY, 0, "Socket Error # 11003\r\n"},
        {EAI_SYSTEM, EMFILE, "Socket Error # 10024\r\nToo many open files."},
    };
    for (const ResolverFailure& c : failures) {
        SCOPED_TRACE(c.message);
        FakeResolver api(c.result, c.errnoValue);
        TIdWhois whois(api);
        whois.SetHost("no-such-host.invalid");
        EXPECT_EQ(QueryFailure<EIdSocketError>(whois), c.message);
        EXPECT_EQ(api.asked, std::vector<std::string>{"no-such-host.invalid"});
        EXPECT_EQ(api.CountOf(Call::Connect), 0);
        EXPECT_EQ(api.CountOf(Call::Close), 1);
    }
}

struct ReceiveFailure {
    int errnoValue;
    int code;
    bool closesAtOnce;
};

// 10053 and 10058 drop the socket before the exception leaves the read; other receive errors
// leave the closing to the disconnect.
TEST(FaultInjection, ReceiveErrorsAbortAndShutdownCloseBeforeRaising) {
    const ReceiveFailure failures[] = {
        {ECONNABORTED, 10053, true}, {ESHUTDOWN, 10058, true}, {EPIPE, 10058, true},
        {ECONNRESET, 10054, false},  {ETIMEDOUT, 10060, false},
    };
    Server server({Server::Send("x"), Server::StayOpen()});
    for (const ReceiveFailure& c : failures) {
        SCOPED_TRACE(c.code);
        FaultySocketApi api({Call::Recv, 1, c.errnoValue});
        TIdTCPClient client(api);
        client.SetHost("127.0.0.1");
        client.SetPort(server.Port());
        client.SetReadTimeout(2000);
        client.Connect();
        client.WriteLn("example.com");
        try {
            client.ReadUntilClose();
            ADD_FAILURE() << "the read raised nothing";
        } catch (const EIdSocketError& error) {
            EXPECT_EQ(error.LastError(), c.code);
            EXPECT_EQ(client.Connected(), !c.closesAtOnce);
            EXPECT_EQ(api.CountOf(Call::Close), c.closesAtOnce ? 1 : 0);
        }
        client.Disconnect();
        EXPECT_EQ(api.CountOf(Call::Close), 1);
    }
}

}  // namespace
