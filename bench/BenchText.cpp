#include "BenchText.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <random>

namespace {

constexpr std::uint32_t Seed = 20240601;
constexpr std::size_t ValueColumn = 32;

// Draws from one fixed engine with plain modulo arithmetic, so the bytes are the same with every
// standard library.
class Draw {
public:
    std::size_t Below(std::size_t n) { return engine_() % n; }

private:
    std::mt19937 engine_{Seed};
};

// Writes the characters in EUC-JP form; the other codes are made from it afterwards.
class EucWriter {
public:
    EucWriter(Draw& draw, bool undecided) : draw_(draw), undecided_(undecided) {}

    void Character(std::string& out) {
        unsigned row;
        unsigned cells;
        std::size_t kind = draw_.Below(100);
        if (kind < 50) {
            row = 0x30 + static_cast<unsigned>(draw_.Below(32));
            cells = row == 0x4F ? 0x33 : 0x5E;  // row 47 ends at cell 0x53
        } else if (kind < 85) {
            row = 0x24;
            cells = 0x53;  // hiragana 0x21-0x73
        } else {
            row = 0x25;
            cells = 0x56;  // katakana 0x21-0x76
        }
        if (undecided_ && cells > 0x3F) cells = 0x3F;  // cells 0x21-0x5F: bytes 0xA1-0xDF
        unsigned cell = 0x21 + static_cast<unsigned>(draw_.Below(cells));
        out += static_cast<char>(row | 0x80);
        out += static_cast<char>(cell | 0x80);
    }

    // Returns the number of columns written (two per character).
    std::size_t Phrase(std::string& out, std::size_t minChars, std::size_t maxChars) {
        std::size_t count = minChars + draw_.Below(maxChars - minChars + 1);
        for (std::size_t i = 0; i < count; ++i) Character(out);
        return 2 * count;
    }

private:
    Draw& draw_;
    bool undecided_;
};

constexpr std::array<std::string_view, 10> AsciiKeys = {
    "Domain Name:", "Registrant:", "Name Server:", "Created on:", "Expires on:",
    "Last Updated:", "Status:", "Admin Contact:", "Tech Contact:", "Signing Key:",
};

void AsciiValue(Draw& draw, std::string& out) {
    static constexpr std::string_view Letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    switch (draw.Below(3)) {
    case 0: {
        std::size_t length = 4 + draw.Below(12);
        for (std::size_t i = 0; i < length; ++i) out += Letters[draw.Below(Letters.size())];
        out += ".JP";
        break;
    }
    case 1:
        out += std::to_string(1990 + draw.Below(35)) + '/';
        out += std::to_string(10 + draw.Below(3)) + '/' + std::to_string(10 + draw.Below(19));
        break;
    default:
        out += "Connected (" + std::to_string(2000 + draw.Below(30)) + "/03/31) Example Co., Ltd.";
        break;
    }
}

void Pad(std::string& out, std::size_t columns) {
    out.append(columns < ValueColumn ? ValueColumn - columns : 1, ' ');
}

// One WHOIS-style line ending in CR LF: a key padded to the value column, then the value; each of
// them ASCII or Japanese.
void WhoisLine(Draw& draw, EucWriter* japanese, std::string& out) {
    std::size_t shape = japanese ? draw.Below(100) : 0;
    std::size_t columns;
    if (shape < 50) {
        std::string_view key = AsciiKeys[draw.Below(AsciiKeys.size())];
        out += key;
        columns = key.size();
    } else {
        out += '[';
        columns = 2 + japanese->Phrase(out, 2, 6);
        out += ']';
    }
    Pad(out, columns);
    if (shape < 25 || (shape >= 50 && shape < 65)) {
        AsciiValue(draw, out);
    } else {
        japanese->Phrase(out, 4, 30);
    }
    out += "\r\n";
}

std::string MakeEuc(BenchText text, std::size_t bytes) {
    Draw draw;
    EucWriter japanese(draw, text == BenchText::Undecided);
    std::string out;
    out.reserve(bytes);
    if (text == BenchText::DoubleByte) {
        std::size_t characters = bytes < 2 ? 0 : (bytes - 2) / 2;
        for (std::size_t i = 0; i < characters; ++i) japanese.Character(out);
        if (bytes >= 2) out += "\r\n";
        return out;
    }
    std::string line;
    for (;;) {
        line.clear();
        WhoisLine(draw, text == BenchText::Ascii ? nullptr : &japanese, line);
        if (out.size() + line.size() > bytes) break;
        out += line;
    }
    return out;
}

// The standard mappings of JIS X 0208 into Shift_JIS and into ISO-2022-JP, for well-formed EUC-JP
// of ASCII and double-byte characters only.
std::string EucToSjis(const std::string& euc) {
    std::string out(euc.size(), '\0');
    for (std::size_t i = 0; i < euc.size(); ++i) {
        auto c = static_cast<unsigned char>(euc[i]);
        if (c < 0x80) {
            out[i] = static_cast<char>(c);
            continue;
        }
        unsigned row = c & 0x7F;
        unsigned cell = static_cast<unsigned char>(euc[i + 1]) & 0x7F;
        unsigned lead = (row + 1) / 2 + (row <= 0x5E ? 0x70 : 0xB0);
        unsigned trail = row % 2 == 0 ? cell + 0x7E : cell + (cell <= 0x5F ? 0x1F : 0x20);
        out[i] = static_cast<char>(lead);
        out[++i] = static_cast<char>(trail);
    }
    return out;
}

std::string EucToIso2022Jp(const std::string& euc) {
    std::string out;
    out.reserve(euc.size() + euc.size() / 8);
    bool doubleByte = false;
    for (unsigned char c : euc) {
        if ((c >= 0x80) != doubleByte) {
            doubleByte = !doubleByte;
            out += doubleByte ? "\x1b$B" : "\x1b(B";
        }
        out += static_cast<char>(c & 0x7F);
    }
    if (doubleByte) out += "\x1b(B";
    return out;
}

}  // namespace

std::string MakeBenchText(BenchText text, BenchCode code, std::size_t bytes) {
    std::string euc = MakeEuc(text, bytes);
    switch (code) {
    case BenchCode::Euc: return euc;
    case BenchCode::Jis: return EucToIso2022Jp(euc);
    case BenchCode::ShiftJis: return EucToSjis(euc);
    }
    return euc;
}

const std::string& CachedBenchText(BenchText text, BenchCode code) {
    static std::map<std::pair<BenchText, BenchCode>, std::string> made;
    auto [entry, added] = made.try_emplace({text, code});
    if (added) entry->second = MakeBenchText(text, code, BenchBytes(64));
    return entry->second;
}

std::string_view Name(BenchText text) {
    switch (text) {
    case BenchText::Mixed: return "mixed";
    case BenchText::DoubleByte: return "double-byte";
    case BenchText::Ascii: return "ascii";
    case BenchText::Undecided: return "undecided";
    }
    return {};
}

std::string_view Name(BenchCode code) {
    switch (code) {
    case BenchCode::Euc: return "euc";
    case BenchCode::Jis: return "jis";
    case BenchCode::ShiftJis: return "sjis";
    }
    return {};
}

std::optional<BenchText> ParseBenchText(std::string_view name) {
    for (BenchText text : {BenchText::Mixed, BenchText::DoubleByte, BenchText::Ascii, BenchText::Undecided}) {
        if (Name(text) == name) return text;
    }
    return std::nullopt;
}

std::optional<BenchCode> ParseBenchCode(std::string_view name) {
    for (BenchCode code : {BenchCode::Euc, BenchCode::Jis, BenchCode::ShiftJis}) {
        if (Name(code) == name) return code;
    }
    return std::nullopt;
}

std::size_t BenchBytes(std::size_t defaultMiB) {
    std::size_t mib = defaultMiB;
    if (const char* value = std::getenv("TOVREL_BENCH_MIB"); value && *value) {
        mib = std::strtoull(value, nullptr, 10);
    }
    return mib << 20;
}
