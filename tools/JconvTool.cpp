// tovrel-jconv: tells the Japanese code of a text, or converts it, with the jconvert unit.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "ByteStreams.h"
#include "jconvert.h"
#include "jconvert_stream.h"
#include "jconvert_unicode.h"

namespace {

constexpr const char* Usage = R"(NAME
    tovrel-jconv - detect and convert Japanese text codes and UTF-8

SYNOPSIS
    tovrel-jconv --detect [FILE]
    tovrel-jconv --to jis|euc|sjis|utf8 [--from jis|euc|sjis|utf8] [--strict]
                 [--bom] [FILE]
    tovrel-jconv --help | --version

DESCRIPTION
    Reads FILE, or standard input when FILE is missing or "-", as bytes.

    With --detect, prints the code of the text as one word: utf8, ascii, binary,
    jis, jis-old, euc, sjis or euc-or-sjis. utf8 is a text that is well-formed
    UTF-8 throughout and holds a character beyond ASCII, or that starts with the
    UTF-8 byte order mark; only a text that is not is judged among the others.
    ascii means that nothing points to any other code; euc-or-sjis is 8-bit
    Japanese text whose bytes fit both EUC-JP and Shift_JIS.

    With --to, writes the text converted into the given code to standard output.
    The source code is detected first; text that is ASCII, binary, undecided
    between EUC-JP and Shift_JIS, or already in the target code is written
    unchanged, byte for byte (UTF-8 into UTF-8 is checked and repaired, as
    below). While converting, a text counts as UTF-8 once its first MiB is
    well-formed UTF-8 with a character beyond ASCII, or the whole text when
    shorter.

    Between UTF-8 and the Japanese codes, JIS X 0208 and the extensions such
    text carries (NEC row 13, IBM kanji, half-width katakana, JIS X 0212 in
    EUC-JP and JIS) map to Unicode one way in both directions; a text that the
    target can hold comes back byte for byte (a character found in two places,
    such as an IBM kanji also in NEC's rows, comes back in the first). JIS is
    written as ISO-2022-JP, with ESC ( I for half-width katakana and ESC $ ( D
    for JIS X 0212. A character the target lacks, malformed UTF-8 or a
    malformed sequence of a Japanese code is written as the geta mark (U+3013,
    its form in the target) and counted: standard error tells how many and the
    byte offset of the first. A UTF-8 byte order mark is dropped from the input.

    Examples:
        tovrel-jconv --to utf8 reply-euc.txt > reply.txt
        tovrel-jconv --to sjis --from utf8 notes.txt > notes-sjis.txt

OPTIONS
    --detect
        Print the detected code instead of converting.
    --to jis|euc|sjis|utf8
        The code to convert into: JIS (ISO-2022-JP), EUC-JP, Shift_JIS or UTF-8.
    --from jis|euc|sjis|utf8
        Take the text as written in this code and convert it without detection,
        for text whose detection stays undecided. jis also reads the older JIS
        designation. The same code on both sides leaves the text unchanged.
    --strict
        Stop at the first character that would be written as the geta mark,
        telling its byte offset, with exit status 1.
    --bom
        With --to utf8, start the output with the byte order mark.
    --help
        Print this text.
    --version
        Print the program's name and version.

EXIT STATUS
    0   success, geta marks included
    1   FILE cannot be read, or standard output cannot be written (--help's
        included); with --strict, a character the target cannot hold
    2   wrong usage: an unknown option, a missing or unknown code
)";

constexpr const char* Program = "tovrel-jconv";

// The code names of --detect, in the order of TTextCode.
constexpr const char* DetectedNames[] = {"ascii", "binary",      "jis", "jis-old",
                                         "euc",   "sjis",        "euc-or-sjis", "utf8"};

std::optional<TTextCode> CodeNamed(std::string_view name) {
    if (name == "jis") return tcJis;
    if (name == "euc") return tcEuc;
    if (name == "sjis") return tcShiftJis;
    if (name == "utf8") return tcUtf8;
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
    bool strict = false;
    bool bom = false;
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
        problem = std::string(option) + " needs a code: jis, euc, sjis or utf8";
        return false;
    }
    code = CodeNamed(name);
    if (!code) problem = "unknown code '" + std::string(name) + "' for " + std::string(option);
    return code.has_value();
}

// Input goes through one buffer of this size, and output through one sized for its growth.
constexpr std::size_t PieceSize = std::size_t{1} << 18;

// Writes the conversion of text by one converter of the unit (the legacy ones, or one into or
// out of UTF-8), or text itself where there is none, to standard output through a buffer reused
// for every piece.
class Output {
public:
    explicit Output(std::unique_ptr<TextStreamConverter> converter)
        : converter_(std::move(converter)),
          buffer_(converter_ ? std::make_unique<char[]>(converter_->PutBound(PieceSize)) : nullptr) {}
    explicit Output(std::unique_ptr<UnicodeStreamConverter> unicode)
        : unicode_(std::move(unicode)),
          buffer_(std::make_unique<char[]>(unicode_->PutBound(PieceSize))) {}

    bool Put(std::string_view text) {
        if (!converter_ && !unicode_) return WriteWhole(STDOUT_FILENO, text.data(), text.size());
        // Longer texts (an input held whole while undecided) go in pieces.
        for (std::size_t at = 0; at < text.size(); at += PieceSize) {
            const std::string_view piece = text.substr(at, PieceSize);
            const std::size_t written = converter_ ? converter_->Put(piece.data(), piece.size(), buffer_.get())
                                                   : unicode_->Put(piece.data(), piece.size(), buffer_.get());
            if (!WriteWhole(STDOUT_FILENO, buffer_.get(), written)) return false;
            if (Stopped()) return true;
        }
        return true;
    }

    bool Finish() {
        char tail[TextStreamConverter::FinishBound + UnicodeStreamConverter::FinishBound];
        if (converter_) return WriteWhole(STDOUT_FILENO, tail, converter_->Finish(tail));
        if (unicode_) return WriteWhole(STDOUT_FILENO, tail, unicode_->Finish(tail));
        return true;
    }

    bool Stopped() const { return unicode_ && unicode_->Stopped(); }

    void Skipped(std::uint64_t length) {
        if (unicode_) unicode_->Skipped(length);
    }

    // The note on standard error of the geta marks written, or of the one --strict stopped at;
    // false when there was one under --strict.
    bool Report() const {
        if (!unicode_ || unicode_->Replacements() == 0) return true;
        const auto first = static_cast<unsigned long long>(unicode_->FirstReplacement());
        const std::string reason = unicode_->FirstReason();
        if (unicode_->Stopped()) {
            std::fprintf(stderr, "%s: byte offset %llu: %s; stopped (--strict)\n", Program, first, reason.c_str());
            return false;
        }
        const auto count = static_cast<unsigned long long>(unicode_->Replacements());
        std::fprintf(stderr, "%s: %llu %s written as the geta mark (U+3013), the first at byte offset %llu: %s\n",
                     Program, count, count == 1 ? "character" : "characters", first, reason.c_str());
        return true;
    }

private:
    std::unique_ptr<TextStreamConverter> converter_;
    std::unique_ptr<UnicodeStreamConverter> unicode_;
    std::unique_ptr<char[]> buffer_;
};

// The converter from a text's code into the target, or none where the text goes out unchanged.
Output OutputFor(TTextCode from, TTextCode to, const Options& options) {
    // The byte order mark, when asked for, is written before anything else.
    const UnicodeOptions unicode{options.strict, false};
    if (from == tcJisOld) from = tcJis;
    // UTF-8 output is always UTF-8: a text that fits both Japanese codes reads as EUC-JP (as a
    // reply that does), and one judged binary keeps its bytes where they are well-formed UTF-8.
    if (to == tcUtf8 && from == tcEucOrShiftJis) from = tcEuc;
    if (to == tcUtf8 && from == tcBinary) from = tcUtf8;
    const bool legacy = from == tcJis || from == tcEuc || from == tcShiftJis;
    if ((to == tcUtf8 && (legacy || from == tcUtf8)) || (from == tcUtf8 && to != tcUtf8))
        return Output(std::make_unique<UnicodeStreamConverter>(from, to, unicode));
    if (to == tcUtf8 || from == tcUtf8) return Output(std::unique_ptr<TextStreamConverter>());
    return Output(StreamConverterFor(from, to));
}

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
    Utf8TextDetector utf8;
    for (std::string_view piece = input.Next(); !piece.empty(); piece = input.Next()) {
        detector.Put(piece);
        if (!utf8.Refuted()) utf8.Put(piece);
    }
    if (input.Error() != 0) return ReadError(options, input.Error());
    const TTextCode code = utf8.IsUtf8() ? tcUtf8 : detector.Code();
    const std::string word = std::string(DetectedNames[code]) + "\n";
    return WriteWhole(STDOUT_FILENO, word) ? 0 : WriteError();
}

// While converting, a text is judged UTF-8 or not on this much of it: only so much is held
// before the conversion starts (a JIS text, all 7-bit, would otherwise be held to its end).
constexpr std::size_t Utf8Window = std::size_t{1} << 20;

bool Utf8Settled(const Utf8TextDetector& utf8) {
    return utf8.Refuted() || utf8.Length() >= Utf8Window;
}

// Without --from, the pieces are held until detection is decided (or the input ends) and the
// converter is chosen as ConvertTextCode would choose it, UTF-8 first; the rest streams through.
// Bytes before the first that a converter might change go out at once, so that a long undecided
// start of plain ASCII is never held.
int Convert(const Options& options, PieceReader& input) {
    if (options.bom && *options.to == tcUtf8 && !WriteWhole(STDOUT_FILENO, "\xEF\xBB\xBF", 3))
        return WriteError();
    std::string held;
    std::uint64_t written = 0;  // the start that converts to itself, gone out at once
    TTextCode from = tcAscii;
    if (options.from) {
        from = *options.from;
    } else {
        TextCodeDetector detector;
        Utf8TextDetector utf8;
        bool ended = false;
        while (!detector.Decided() || !Utf8Settled(utf8)) {
            const std::string_view piece = input.Next();
            ended = piece.empty();
            if (ended) break;
            detector.Put(piece);
            if (!utf8.Refuted()) utf8.Put(piece);
            std::string_view rest = piece;
            if (held.empty()) {
                std::size_t settled = 0;
                while (settled < rest.size() && ConvertsToItself(rest[settled])) ++settled;
                if (!WriteWhole(STDOUT_FILENO, rest.data(), settled)) return WriteError();
                written += settled;
                rest.remove_prefix(settled);
                if (rest.empty()) continue;
            }
            // A file that stays undecided is then held in one buffer of its size, never
            // copied into a larger one; pages are taken only as they are filled.
            if (!held.empty() && held.capacity() < input.SizeHint()) held.reserve(input.SizeHint());
            held.append(rest);
        }
        if (input.Error() != 0) return ReadError(options, input.Error());
        // A piece may have ended inside a character that the next completes.
        from = (ended ? utf8.IsUtf8() : utf8.IsUtf8SoFar()) ? tcUtf8 : detector.Code();
    }
    Output output = OutputFor(from, *options.to, options);
    output.Skipped(written);
    if (!output.Put(held)) return WriteError();
    std::string().swap(held);
    for (std::string_view piece = input.Next(); !piece.empty() && !output.Stopped(); piece = input.Next())
        if (!output.Put(piece)) return WriteError();
    if (input.Error() != 0) return ReadError(options, input.Error());
    if (!output.Stopped() && !output.Finish()) return WriteError();
    return output.Report() ? 0 : 1;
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
        } else if (argument == "--strict") {
            options.strict = true;
        } else if (argument == "--bom") {
            options.bom = true;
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
    if (options.bom && options.to != tcUtf8) return UsageError("--bom needs --to utf8");

    PieceReader input(options.file, PieceSize);
    if (input.Error() != 0) return ReadError(options, input.Error());
    return options.detect ? Detect(options, input) : Convert(options, input);
}
