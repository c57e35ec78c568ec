#pragma once

#include <functional>
#include <string>
#include <vector>

// Runs a built program as a user would: standard input fed from a text, standard output and
// standard error captured whole, the exit status returned.
struct ToolRun {
    int exitCode = -1;  // the status of a normal exit, 128 + the signal of one that was killed
    std::string out;
    std::string err;
};

// environment holds "NAME=value" entries that are added to this process's environment or
// replace the entries of the same name.
ToolRun RunTool(const std::string& program, const std::vector<std::string>& arguments,
                const std::string& input = {},
                const std::vector<std::string>& environment = {});

// The same with standard output on a terminal (a pseudo-terminal that passes every byte as it
// is); out holds what reached the terminal.
ToolRun RunToolOnTerminal(const std::string& program, const std::vector<std::string>& arguments,
                          const std::vector<std::string>& environment = {});

// How RunToolWith runs a program: either output stream on a terminal of its own, and a function
// called on a thread of its own with the program's process id once it has started (to signal
// it mid-run); the run ends only after that function has returned.
struct ToolRunOptions {
    bool outputOnTerminal = false;
    bool errorsOnTerminal = false;
    std::function<void(int pid)> whileRunning;
    // Called with each line of standard output as it arrives (without its LF); the reply may
    // feed more input, end the input, or close the reading end of standard output (the reader
    // gone, as `head -1` goes).
    struct LineReply {
        std::string input;
        bool endInput = false;
        bool closeOutput = false;
    };
    std::function<LineReply(const std::string& line)> onOutputLine;
    // Standard input stays open once the input given is fed, until a line's reply ends it.
    bool inputStaysOpen = false;
};

ToolRun RunToolWith(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& input, const std::vector<std::string>& environment,
                    const ToolRunOptions& options);
