// Query of a 64 MiB reply over loopback against plain recv loops reading the same server: one
// that only counts the bytes (what the socket delivers) and one that keeps them in a growing
// string (what any client that returns the reply must at least do). The loops receive at most
// as many bytes per call as the client does, so that they differ from it only in what they do
// with the bytes.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchText.h"
#include "IdTCPClient.h"
#include "IdWhois.h"
#include "ReplyServer.h"
#include "SummaryReporter.h"

namespace {

constexpr const char* QueryLine = "example.jp\r\n";

ReplyServer& Server() {
    static ReplyServer server(MakeBenchText(BenchText::Mixed, BenchCode::Jis, 1 << 20), BenchBytes(64));
    return server;
}

int ConnectAndAsk(int port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        send(fd, QueryLine, std::char_traits<char>::length(QueryLine), MSG_NOSIGNAL) <= 0) {
        throw std::runtime_error("cannot reach the reply server");
    }
    return fd;
}

void Finish(benchmark::State& state, std::size_t received) {
    if (received != Server().ReplyBytes()) state.SkipWithError("the reply came short");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Server().ReplyBytes()));
}

void Query(benchmark::State& state) {
    TIdWhois whois;
    whois.SetHost("127.0.0.1");
    whois.SetPort(Server().Port());
    whois.SetReadTimeout(2000);
    std::size_t received = 0;
    for (auto _ : state) {
        std::string reply = whois.Query("example.jp");
        received = reply.size();
        benchmark::DoNotOptimize(reply.data());
    }
    Finish(state, received);
}

void RecvLoop(benchmark::State& state) {
    std::size_t received = 0;
    for (auto _ : state) {
        int fd = ConnectAndAsk(Server().Port());
        static char buffer[TIdTCPClient::RecvBufferSize];
        received = 0;
        for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) received += static_cast<std::size_t>(n);
        close(fd);
    }
    Finish(state, received);
}

void RecvLoopIntoString(benchmark::State& state) {
    std::size_t received = 0;
    for (auto _ : state) {
        int fd = ConnectAndAsk(Server().Port());
        char buffer[TIdTCPClient::RecvBufferSize];
        std::string reply;
        for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) reply.append(buffer, static_cast<std::size_t>(n));
        close(fd);
        received = reply.size();
        benchmark::DoNotOptimize(reply.data());
    }
    Finish(state, received);
}

// Wall-clock time: the client waits on the server thread, which a CPU clock would not count.
BENCHMARK(RecvLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RecvLoopIntoString)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Query)->Unit(benchmark::kMillisecond)->UseRealTime();

const bool named = (SetSummaryBaseline("RecvLoop/real_time"), true);

}  // namespace
