#pragma once

// Inputs for the benchmarks and for bench/compare, made from a fixed seed so that every run and
// every tool sees the same bytes.
//
// The texts hold only characters on which the common converters agree byte for byte: ASCII
// without backslash and tilde, CR LF line ends, and the hiragana, katakana and level-1 kanji
// (rows 16 to 47) of JIS X 0208. No half-width katakana, no row-1 signs.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

enum class BenchText {
    Mixed,       // WHOIS-style lines, about 60% of the bytes ASCII
    DoubleByte,  // double-byte characters only, then one CR LF
    Ascii,       // WHOIS-style lines in ASCII only: detection reads all of it
    Undecided,   // like Mixed, but every 8-bit byte in 0xA1-0xDF, so EUC-JP fits Shift_JIS as well
};

enum class BenchCode { Euc, Jis, ShiftJis };

// The same characters in every code: the EUC-JP and Shift_JIS forms are at most `bytes` long and
// within a line of it; the JIS form is longer by its escape sequences (ESC $ B and ESC ( B).
std::string MakeBenchText(BenchText text, BenchCode code, std::size_t bytes);

// Names used on command lines and in benchmark names: "mixed", "double-byte", "ascii",
// "undecided"; "euc", "jis", "sjis".
std::string_view Name(BenchText text);
std::string_view Name(BenchCode code);
std::optional<BenchText> ParseBenchText(std::string_view name);
std::optional<BenchCode> ParseBenchCode(std::string_view name);

// MakeBenchText(text, code, BenchBytes(64)), made once and kept for the rest of the process.
const std::string& CachedBenchText(BenchText text, BenchCode code);

// The size of a benchmark's input: TOVREL_BENCH_MIB MiB when that variable is set (the test suite
// sets it small), else defaultMiB MiB.
std::size_t BenchBytes(std::size_t defaultMiB);
