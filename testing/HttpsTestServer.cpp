#include "HttpsTestServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

extern char** environ;

namespace {

// Runs a program with these arguments, no shell between; its exit status.
int Run(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TestFolder::TestFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/tovrel-test-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a test folder");
    path_ = pattern;
}

TestFolder::~TestFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

TestCertificate TestCertificate::Make(const std::string& folder, const std::string& name,
                                      const std::string& subjectAltName) {
    TestCertificate made{folder + "/" + name + ".pem", folder + "/" + name + ".key"};
    int status = Run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                      "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj",
                      "/CN=tovrel test " + name, "-addext", "subjectAltName=" + subjectAltName,
                      "-keyout", made.keyFile, "-out", made.certificateFile});
    if (status != 0) throw std::runtime_error("openssl could not make a certificate");
    return made;
}

HttpsTestServer::HttpsTestServer(const TestCertificate& certificate, const Routes& routes)
    : HttpsTestServer(certificate, routes, "127.0.0.1") {}

HttpsTestServer::HttpsTestServer(const TestCertificate& certificate, const Routes& routes,
                                 const std::string& address)
    : address_(address) {
    nlohmann::json table = nlohmann::json::object();
    for (const auto& [path, answers] : routes) {
        nlohmann::json list = nlohmann::json::array();
        for (const Answer& answer : answers) {
            nlohmann::json headers = nlohmann::json::object();
            for (const auto& [name, value] : answer.headers) headers[name] = value;
            nlohmann::json entry = {{"status", answer.status}, {"body", answer.body}, {"headers", headers}};
            if (!answer.accept.empty()) entry["accept"] = answer.accept;
            list.push_back(entry);
        }
        table[path] = list;
    }
    const std::string routesFile = folder_.Path() + "/routes.json";
    std::ofstream(routesFile) << table.dump();

    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    // Isolated and without the site module: the script needs only the standard library, and each
    // test starts a server of its own, so the interpreter's start-up is paid many times.
    std::vector<std::string> arguments = {TOVREL_PYTHON, "-I", "-S", TOVREL_RDAP_SERVER_SCRIPT,
                                          "--cert", certificate.certificateFile,
                                          "--key", certificate.keyFile,
                                          "--routes", routesFile,
                                          "--log", folder_.Path() + "/requests.log",
                                          "--address", address_};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    int spawned = posix_spawn(&pid_, TOVREL_PYTHON, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    if (spawned != 0) {
        close(output[0]);
        throw std::runtime_error("cannot start " TOVREL_PYTHON);
    }

    // The script prints its port once it listens; a server that dies closes the pipe first.
    std::string line;
    pollfd ready{output[0], POLLIN, 0};
    while (!line.ends_with('\n') && poll(&ready, 1, 20000) > 0) {
        char buffer[64];
        ssize_t n = read(output[0], buffer, sizeof buffer);
        if (n <= 0) break;
        line.append(buffer, static_cast<std::size_t>(n));
    }
    close(output[0]);
    port_ = std::atoi(line.c_str());
    if (port_ <= 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        throw std::runtime_error("the test HTTPS server did not start");
    }
}

HttpsTestServer::~HttpsTestServer() {
    kill(pid_, SIGTERM);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {}
}

std::string HttpsTestServer::Base() const { return "https://" + address_ + ":" + std::to_string(port_); }

std::vector<std::string> HttpsTestServer::Requests() const {
    std::ifstream log(folder_.Path() + "/requests.log");
    std::vector<std::string> requests;
    for (std::string line; std::getline(log, line);) requests.push_back(line);
    return requests;
}
