// tovrel-jconv: tells the Japanese code of a text, or converts it, with the jconvert unit.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "ByteStreams.h"
#include "jconvert.h"
#include "jconvert_stream.h"

namespace {

constexpr const char* Usage = R"(NAME
    tovrel-jconv - detect and convert Japanese text codes

SYNOPSIS
    tovrel-jconv --detect [FILE]
    tovrel-jconv --to jis|euc|sjis [--from jis|euc|sjis] [FILE]
    tovrel-jconv --help | --version

DESCRIPTION
    Reads FILE, or standard input when FILE is missing or "-", as bytes.

    With --detect, prints the code of the text as one word: ascii, binary, jis,
    jis-old, euc, sjis or euc-or-sjis. ascii means that nothing points to any
    other code; euc-or-sjis is 8-bit Japanese text whose bytes fit both EUC-JP and
    Shift_JIS.

    With --to, writes the text converted into the given code to standard output.
    The source code is detected first; text that is ASCII, binary, undecided
    between EUC-JP and Shift_JIS, or already in the target code is written
    unchanged, byte for byte.

OPTIONS
    --detect
        Print the detected code instead of converting.
    --to jis|euc|sjis
        The code to convert into: JIS (ISO-2022-JP), EUC-JP or Shift_JIS.
    --from jis|euc|sjis
        Take the text as written in this code and convert it without detection,
        for text whose detection stays undecided. jis also reads the older JIS
        designation. The same code on both sides leaves the text unchanged.
    --help
        Print this text.
    --version
        Print the program's name and version.

EXIT STATUS
    0   success
    1   FILE cannot be read, or standard output cannot be written (--help's
        included)
    2   wrong usage: an unknown option, a missing or unknown code
)";

constexpr const char* Program = "tovrel-jconv";

// The code names of --detect, in the order of TTextCode.
constexpr const char* DetectedNames[] = {"ascii", "binary", "jis", "jis-old",
                                         "euc",   "sjis",   "euc-or-sjis"};

std::optional<TTextCode> CodeNamed(std::string_view name) {
    if (name == "jis") return tcJis;
    if (name == "euc") return tcEuc;
    if (name == "sjis") return tcShiftJis;
    return std::nullopt;
}

int UsageError(const std::string& problem) {
    std::fprintf(stderr, "%s: %s (see %s --help)\n", Program, problem.c_str(), Program);
    return 2;
}

struct Options {
    bool detect = false;
    std::optional<TTextCode> to;
    std::optional<TTextCode> from;
    std::string file = "-";
};

// Reads the code named by the option's value, given as "--to=sjis" or as the next argument.
bool TakeCode(std::string_view option, int argc, char** argv, int& index,
              std::optional<TTextCode>& code, std::string& problem) {
    std::string_view argument = argv[index];
    std::string_view name;
    if (argument.size() > option.size()) {
        name = argument.substr(option.size() + 1);
    } else if (index + 1 < argc) {
        name = argv[++index];
    } else {
        problem = std::string(option) + " needs a code: jis, euc or sjis";
        return false;
    }
    code = CodeNamed(name);
    if (!code) problem = "unknown code '" + std::string(name) + "' for " + std::string(option);
    return code.has_value();
}

// Input goes through one buffer of this size, and output through one sized for its growth.
constexpr std::size_t PieceSize = std::size_t{1} << 18;

// Writes the conversion of text by converter, or text itself where there is none, to standard
// output through a buffer reused for every piece.
class Output {
public:
    explicit Output(std::unique_ptr<TextStreamConverter> converter)
        : converter_(std::move(converter)),
          buffer_(converter_ ? std::make_unique<char[]>(converter_->PutBound(PieceSize)) : nullptr) {}

    bool Put(std::string_view text) {
        if (!converter_) return WriteWhole(STDOUT_FILENO, text.data(), text.size());
        // Longer texts (an input held whole while undecided) go in pieces.
        for (std::size_t at = 0; at < text.size(); at += PieceSize) {
            const std::string_view piece = text.substr(at, PieceSize);
            const std::size_t written = converter_->Put(piece.data(), piece.size(), buffer_.get());
            if (!WriteWhole(STDOUT_FILENO, buffer_.get(), written)) return false;
        }
        return true;
    }

    bool Finish() {
        if (!converter_) return true;
        char tail[TextStreamConverter::FinishBound];
        return WriteWhole(STDOUT_FILENO, tail, converter_->Finish(tail));
    }

private:
    std::unique_ptr<TextStreamConverter> converter_;
    std::unique_ptr<char[]> buffer_;
};

int ReadError(const Options& options, int error) {
    std::fprintf(stderr, "%s: %s: %s\n", Program,
                 options.file == "-" ? "standard input" : options.file.c_str(), std::strerror(error));
    return 1;
}

int WriteError() {
    std::fprintf(stderr, "%s: standard output: %s\n", Program, std::strerror(errno));
    return 1;
}

// A byte that every converter writes as itself from its first state, whatever the detection
// decides: printable ASCII, TAB and the line ends (no ESC, no SO or SI, no 8-bit byte).
bool ConvertsToItself(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 0x20 && byte < 0x7F) || byte == '\t' || byte == '\n' || byte == '\r';
}

// Detection reads on to the end even once decided (the detector then only counts the pieces),
// so that a read error still counts as it always has.
int Detect(const Options& options, PieceReader& input) {
    TextCodeDetector detector;
    for (std::string_view piece = input.Next(); !piece.empty(); piece = input.Next())
        detector.Put(piece);
    if (input.Error() != 0) return ReadError(options, input.Error());
    const std::string word = std::string(DetectedNames[detector.Code()]) + "\n";
    return WriteWhole(STDOUT_FILENO, word) ? 0 : WriteError();
}

// Without --from, the pieces are held until detection is decided (or the input ends) and the
// converter is chosen as ConvertTextCode would choose it; the rest streams through. Bytes before
// the first that a converter might change go out at once, so that a long undecided start of
// plain ASCII is never held.
int Convert(const Options& options, PieceReader& input) {
    std::string held;
    TTextCode from = tcAscii;
    if (options.from) {
        from = *options.from;
    } else {
        TextCodeDetector detector;
        while (!detector.Decided()) {
            const std::string_view piece = input.Next();
            if (piece.empty()) break;
            detector.Put(piece);
            std::string_view rest = piece;
            if (held.empty()) {
                std::size_t settled = 0;
                while (settled < rest.size() && ConvertsToItself(rest[settled])) ++settled;
                if (!WriteWhole(STDOUT_FILENO, rest.data(), settled)) return WriteError();
                rest.remove_prefix(settled);
                if (rest.empty()) continue;
            }
            // A file that stays undecided is then held in one buffer of its size, never
            // copied into a larger one; pages are taken only as they are filled.
            if (!held.empty() && held.capacity() < input.SizeHint()) held.reserve(input.SizeHint());
            held.append(rest);
        }
        if (input.Error() != 0) return ReadError(options, input.Error());
        from = detector.Code();
    }
    Output output(StreamConverterFor(from, *options.to));
    if (!output.Put(held)) return WriteError();
    std::string().swap(held);
    for (std::string_view piece = input.Next(); !piece.empty(); piece = input.Next())
        if (!output.Put(piece)) return WriteError();
    if (input.Error() != 0) return ReadError(options, input.Error());
    return output.Finish() ? 0 : WriteError();
}

bool IsOption(std::string_view argument, std::string_view option) {
    return argument == option ||
           (argument.starts_with(option) && argument.size() > option.size() &&
            argument[option.size()] == '=');
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    bool fileGiven = false;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        std::string problem;
        if (optionsEnded || argument == "-" || !argument.starts_with("-")) {
            if (fileGiven) return UsageError("more than one FILE");
            options.file = argument;
            fileGiven = true;
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help") {
            // A help text that did not reach its reader is a failure, as any other output's.
            if (std::fputs(Usage, stdout) == EOF || std::fflush(stdout) != 0) return WriteError();
            return 0;
        } else if (argument == "--version") {
            if (std::printf("%s %s\n", Program, TOVREL_VERSION) < 0 || std::fflush(stdout) != 0) return WriteError();
            return 0;
        } else if (argument == "--detect") {
            options.detect = true;
        } else if (IsOption(argument, "--to")) {
            if (!TakeCode("--to", argc, argv, i, options.to, problem))
                return UsageError(problem);
        } else if (IsOption(argument, "--from")) {
            if (!TakeCode("--from", argc, argv, i, options.from, problem))
                return UsageError(problem);
        } else {
            return UsageError("unknown option '" + std::string(argument) + "'");
        }
    }
    if (options.detect == options.to.has_value())
        return UsageError("give one of --detect and --to");
    if (options.from && !options.to) return UsageError("--from needs --to");

    PieceReader input(options.file, PieceSize);
    if (input.Error() != 0) return ReadError(options, input.Error());
    return options.detect ? Detect(options, input) : Convert(options, input);
}
