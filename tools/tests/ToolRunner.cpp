#include "ToolRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

struct Pipe {
    int read = -1;
    int write = -1;
};

Pipe MakePipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("tool runner: no pipe");
    return {fds[0], fds[1]};
}

// A pseudo-terminal in raw mode, so that the line discipline rewrites no byte: its master end
// reads what the program wrote to the other.
Pipe MakeTerminal() {
    termios raw{};
    ::cfmakeraw(&raw);
    int master = -1, slave = -1;
    if (::openpty(&master, &slave, nullptr, &raw, nullptr) != 0)
        throw std::runtime_error("tool runner: no pseudo-terminal");
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    return {master, slave};
}

void CloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

std::vector<std::string> MergedEnvironment(const std::vector<std::string>& overrides) {
    std::vector<std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string current = *entry;
        std::string name = current.substr(0, current.find('=') + 1);
        bool replaced = false;
        for (const std::string& override : overrides) replaced |= override.starts_with(name);
        if (!replaced) merged.push_back(current);
    }
    merged.insert(merged.end(), overrides.begin(), overrides.end());
    return merged;
}

// Where line number `line` (from 0) of text starts, and where it ends (its LF; npos while it
// has not all come).
std::size_t LineStart(const std::string& text, std::size_t line) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < line; ++i) start = text.find('\n', start) + 1;
    return start;
}

std::size_t FindLine(const std::string& text, std::size_t line) {
    return text.find('\n', LineStart(text, line));
}

std::vector<char*> PointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

ToolRun Run(const std::string& program, const std::vector<std::string>& arguments,
            const std::string& input, const std::vector<std::string>& environment,
            const ToolRunOptions& options) {
    // A tool that exits without reading its input must not take this process with it.
    static const bool sigpipeIgnored = (::signal(SIGPIPE, SIG_IGN), true);
    (void)sigpipeIgnored;

    Pipe in = MakePipe(), out = options.outputOnTerminal ? MakeTerminal() : MakePipe(),
         err = options.errorsOnTerminal ? MakeTerminal() : MakePipe();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in.read, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out.write, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.write, STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envp = MergedEnvironment(environment);
    std::vector<char*> argvPointers = PointersTo(argv);
    std::vector<char*> envpPointers = PointersTo(envp);
    pid_t child = -1;
    int spawned = posix_spawn(&child, program.c_str(), &actions, &attributes, argvPointers.data(),
                              envpPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    CloseFd(in.read);
    CloseFd(out.write);
    CloseFd(err.write);
    if (spawned != 0) {
        CloseFd(in.write);
        CloseFd(out.read);
        CloseFd(err.read);
        throw std::runtime_error("tool runner: cannot start " + program);
    }

    std::thread whileRunning;
    if (options.whileRunning) whileRunning = std::thread(options.whileRunning, child);

    // Feed and drain at once, so that neither side waits on a full pipe.
    ::fcntl(in.write, F_SETFL, O_NONBLOCK);
    ToolRun run;
    std::string pending = input;
    std::size_t fed = 0;
    bool inputEnds = !options.inputStaysOpen;
    std::size_t linesSeen = 0;
    if (pending.empty() && inputEnds) CloseFd(in.write);
    char buffer[65536];
    while (in.write >= 0 || out.read >= 0 || err.read >= 0) {
        // Standard input is watched only while there is something to feed it.
        const int feeding = fed < pending.size() ? in.write : -1;
        pollfd fds[3] = {{feeding, POLLOUT, 0}, {out.read, POLLIN, 0}, {err.read, POLLIN, 0}};
        if (feeding < 0 && out.read < 0 && err.read < 0) break;
        if (::poll(fds, 3, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[0].revents != 0) {
            ssize_t n = ::write(in.write, pending.data() + fed, pending.size() - fed);
            if (n > 0) fed += static_cast<std::size_t>(n);
            if ((n < 0 && errno != EAGAIN && errno != EINTR) || (fed == pending.size() && inputEnds))
                CloseFd(in.write);
        }
        for (int stream = 1; stream < 3; ++stream) {
            if (fds[stream].revents == 0) continue;
            int& fd = stream == 1 ? out.read : err.read;
            std::string& text = stream == 1 ? run.out : run.err;
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0)
                text.append(buffer, static_cast<std::size_t>(n));
            else if (n == 0 || (errno != EINTR && errno != EAGAIN))
                CloseFd(fd);  // a terminal's master reports EIO once the program has closed it
            if (stream != 1 || !options.onOutputLine) continue;
            for (std::size_t end; fd >= 0 && (end = FindLine(text, linesSeen)) != std::string::npos;) {
                const std::size_t start = LineStart(text, linesSeen);
                ++linesSeen;
                ToolRunOptions::LineReply reply = options.onOutputLine(text.substr(start, end - start));
                pending += reply.input;
                inputEnds = inputEnds || reply.endInput;
                if (in.write >= 0 && inputEnds && fed == pending.size()) CloseFd(in.write);
                if (reply.closeOutput) CloseFd(fd);
            }
        }
    }
    CloseFd(in.write);
    CloseFd(out.read);
    CloseFd(err.read);
    if (whileRunning.joinable()) whileRunning.join();

    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

}  // namespace

ToolRun RunTool(const std::string& program, const std::vector<std::string>& arguments,
                const std::string& input, const std::vector<std::string>& environment) {
    return Run(program, arguments, input, environment, {});
}

ToolRun RunToolOnTerminal(const std::string& program, const std::vector<std::string>& arguments,
                          const std::vector<std::string>& environment) {
    ToolRunOptions options;
    options.outputOnTerminal = true;
    return Run(program, arguments, {}, environment, options);
}

ToolRun RunToolWith(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& input, const std::vector<std::string>& environment,
                    const ToolRunOptions& options) {
    return Run(program, arguments, input, environment, options);
}
