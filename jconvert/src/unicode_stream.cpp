// The conversions between UTF-8 and the Japanese codes, one loop a direction over one buffer; the
// class around them carries a step cut short from piece to piece.

#include "jconvert_unicode.h"

#include <emmintrin.h>

#include <bit>
#include <cstdio>
#include <cstring>

#include "unicode_paths.h"

using namespace jconvert::unicode;

namespace {

constexpr unsigned char Esc = 0x1B;

// The JIS modes, of the input or of the output.
enum JisMode : int { Ascii = 0, Kana = 1, Plane1 = 2, Plane2 = 3 };

bool Within(unsigned char byte, unsigned char low, unsigned char high) noexcept {
    return byte >= low && byte <= high;
}

void PutPacked(unsigned char*& out, std::uint32_t packed) noexcept {
    std::memcpy(out, &packed, 4);
    out += packed >> 24;
}

constexpr std::uint32_t GetaUtf8 = 0xE3 | 0x80 << 8 | 0x93 << 16 | 3u << 24;
constexpr std::uint32_t ReplacementUtf8 = 0xEF | 0xBF << 8 | 0xBD << 16 | 3u << 24;

// One UTF-8 character at the start of the bytes left: its length and value; malformed gives the
// length of the maximal subpart and value 0; cutShort tells that more bytes could complete it.
struct Decoded {
    std::size_t length;
    char32_t value;
    bool cutShort;
};

Decoded DecodeUtf8(const unsigned char* bytes, std::size_t left) noexcept {
    const unsigned char lead = bytes[0];
    std::size_t length;
    unsigned char secondLow = 0x80, secondHigh = 0xBF;
    char32_t value;
    if (Within(lead, 0xC2, 0xDF)) {
        length = 2;
        value = lead & 0x1F;
    } else if (Within(lead, 0xE0, 0xEF)) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0) secondLow = 0xA0;
        if (lead == 0xED) secondHigh = 0x9F;
    } else if (Within(lead, 0xF0, 0xF4)) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0) secondLow = 0x90;
        if (lead == 0xF4) secondHigh = 0x8F;
    } else {
        return {1, 0, false};
    }
    if (left < 2) return {1, 0, true};
    if (!Within(bytes[1], secondLow, secondHigh)) return {1, 0, false};
    value = value << 6 | (bytes[1] & 0x3F);
    for (std::size_t i = 2; i < length; ++i) {
        if (i >= left) return {i, 0, true};
        if (!Within(bytes[i], 0x80, 0xBF)) return {i, 0, false};
        value = value << 6 | (bytes[i] & 0x3F);
    }
    return {length, value, false};
}

}  // namespace

std::size_t WellFormedUtf8Length(const unsigned char* bytes, std::size_t left) noexcept {
    if (left == 0 || bytes[0] < 0x80) return 0;
    const Decoded decoded = DecodeUtf8(bytes, left);
    return decoded.value != 0 ? decoded.length : 0;
}

// The state of one loop over one buffer. A loop stops at a step cut short by the buffer's end
// (unless atEnd), or, under strict, at the first replacement.
struct UnicodeStreamConverter::Loop {
    UnicodeStreamConverter& self;
    const unsigned char* in;
    std::size_t n;
    bool atEnd;
    std::uint64_t offset;
    unsigned char* out;
    const FastPaths& fast;
    std::size_t pos = 0;

    // A replacement for the next consumed bytes; false: stop here.
    bool Replace(std::size_t consumed, char32_t character = 0) noexcept {
        if (!self.Replace(offset + pos, character)) return false;
        pos += consumed;
        return true;
    }
    // Into UTF-8 -------------------------------------------------------------------------

    bool Bad8(std::size_t consumed, char32_t character = 0) noexcept {
        if (!Replace(consumed, character)) return false;
        PutPacked(out, self.options_.replacementCharacter ? ReplacementUtf8 : GetaUtf8);
        return true;
    }

    // The bytes of a step cut short: false to stop and hold them; at the end of the text they
    // are one replacement.
    bool CutShort() noexcept { return atEnd && Bad8(n - pos); }

    // An ASCII run: eight bytes at a time inline (most runs in mixed text are short), the
    // vector path for what goes on past sixteen.
    void Ascii8(bool noEscape) noexcept {
        for (int word = 0; word < 2; ++word) {
            if (n - pos < 8) {
                if (word == 0) *out++ = in[pos++];
                return;
            }
            std::uint64_t bytes;
            std::memcpy(&bytes, in + pos, 8);
            std::memcpy(out, &bytes, 8);  // within the slack; what is not ASCII is written over
            std::uint64_t stops = bytes & 0x8080808080808080u;
            if (noEscape) {
                // A byte 0x1B: zero after the XOR, found by the borrow of the subtraction.
                const std::uint64_t x = bytes ^ 0x1B1B1B1B1B1B1B1Bu;
                stops |= (x - 0x0101010101010101u) & ~x & 0x8080808080808080u;
            }
            if (stops != 0) {
                const std::size_t run = static_cast<std::size_t>(std::countr_zero(stops)) / 8;
                // At least the byte the caller saw as ASCII.
                const std::size_t taken = run == 0 && word == 0 ? 1 : run;
                pos += taken;
                out += taken;
                return;
            }
            pos += 8;
            out += 8;
        }
        const std::size_t run = (noEscape ? fast.asciiNoEscape : fast.ascii)(in + pos, n - pos, out);
        pos += run;
        out += run;
    }

    // The mixed block loop of the fast paths, where there is one, up to a byte it leaves.
    template <class Mixed, class... Mode>
    void Blocks(Mixed mixed, Mode&... mode) noexcept {
        if (mixed != nullptr && n - pos >= 32) pos += mixed(in + pos, n - pos, out, mode...);
    }

    void EucToUtf8() noexcept {
        while (pos < n) {
            Blocks(fast.eucMixed);
            if (pos == n) return;
            const unsigned char b = in[pos];
            if (b < 0x80) {
                Ascii8(false);
                continue;
            }
            const std::size_t left = n - pos;
            if (Within(b, 0xA1, 0xFE)) {
                if (fast.eucPairs != nullptr && left >= 16) {
                    if (const std::size_t taken = fast.eucPairs(in + pos, left, out); taken != 0) {
                        pos += taken;
                        continue;
                    }
                }
                if (left < 2) { if (!CutShort()) return; continue; }
                const unsigned char t = in[pos + 1];
                if (!Within(t, 0xA1, 0xFE)) { if (!Bad8(1)) return; continue; }
                const std::uint32_t packed = PlaneUtf8[(b - 0xA1) * 94 + (t - 0xA1)];
                if (packed == 0) { if (!Bad8(2)) return; continue; }
                PutPacked(out, packed);
                pos += 2;
            } else if (b == 0x8E) {
                if (left < 2) { if (!CutShort()) return; continue; }
                if (!Within(in[pos + 1], 0xA1, 0xDF)) { if (!Bad8(1)) return; continue; }
                PutPacked(out, KanaUtf8[in[pos + 1] - 0xA1]);
                pos += 2;
            } else if (b == 0x8F) {
                if (left >= 2 && !Within(in[pos + 1], 0xA1, 0xFE)) { if (!Bad8(1)) return; continue; }
                if (left >= 3 && !Within(in[pos + 2], 0xA1, 0xFE)) { if (!Bad8(2)) return; continue; }
                if (left < 3) { if (!CutShort()) return; continue; }
                const std::uint32_t packed = Plane2Utf8[(in[pos + 1] - 0xA1) * 94 + (in[pos + 2] - 0xA1)];
                if (packed == 0) { if (!Bad8(3)) return; continue; }
                PutPacked(out, packed);
                pos += 3;
            } else {
                if (!Bad8(1)) return;
            }
        }
    }

    static bool IsShiftJisLead(unsigned char b) noexcept {
        return Within(b, 0x81, 0x9F) || Within(b, 0xE0, 0xFC);
    }

    void ShiftJisToUtf8() noexcept {
        while (pos < n) {
            Blocks(fast.shiftJisMixed);
            if (pos == n) return;
            const unsigned char b = in[pos];
            if (b < 0x80) {
                Ascii8(false);
                continue;
            }
            if (Within(b, 0xA1, 0xDF)) {
                PutPacked(out, KanaUtf8[b - 0xA1]);
                ++pos;
                continue;
            }
            if (!IsShiftJisLead(b)) { if (!Bad8(1)) return; continue; }
            const std::size_t left = n - pos;
            if (fast.shiftJisPairs != nullptr && left >= 16) {
                if (const std::size_t taken = fast.shiftJisPairs(in + pos, left, out); taken != 0) {
                    pos += taken;
                    continue;
                }
            }
            if (left < 2) { if (!CutShort()) return; continue; }
            const unsigned char t = in[pos + 1];
            if (t < 0x40 || t == 0x7F || t > 0xFC) { if (!Bad8(1)) return; continue; }
            const std::uint32_t packed = ShiftJisUtf8[(b - 0x81) * 192 + (t - 0x40)];
            if (packed == 0) { if (!Bad8(2)) return; continue; }
            PutPacked(out, packed);
            pos += 2;
        }
    }

    // ESC ( B, ( J, ( H: ASCII (JIS X 0201 Roman is read as ASCII, as this unit writes it);
    // ( I: katakana; $ @, $ B, $ ( @, $ ( B: JIS X 0208; $ ( D: JIS X 0212. 0: not one of them,
    // -1: cut short.
    static int EscapeLength(const unsigned char* e, std::size_t left, int& mode) noexcept {
        if (left < 3) {
            if (left >= 2 && e[1] != '(' && e[1] != '$') return 0;
            return -1;
        }
        if (e[1] == '(') {
            if (e[2] == 'B' || e[2] == 'J' || e[2] == 'H') { mode = Ascii; return 3; }
            if (e[2] == 'I') { mode = Kana; return 3; }
            return 0;
        }
        if (e[1] != '$') return 0;
        if (e[2] == '@' || e[2] == 'B') { mode = Plane1; return 3; }
        if (e[2] != '(') return 0;
        if (left < 4) return -1;
        if (e[3] == '@' || e[3] == 'B') { mode = Plane1; return 4; }
        if (e[3] == 'D') { mode = Plane2; return 4; }
        return 0;
    }

    void JisToUtf8(int& mode) noexcept {
        while (pos < n) {
            Blocks(fast.jisMixed, mode);
            if (pos == n) return;
            const unsigned char b = in[pos];
            const std::size_t left = n - pos;
            if (b == Esc) {
                int next = mode;
                const int length = EscapeLength(in + pos, left, next);
                if (length < 0) { if (!CutShort()) return; continue; }
                if (length == 0) { if (!Bad8(1)) return; continue; }
                mode = next;
                pos += static_cast<std::size_t>(length);
                continue;
            }
            if (b >= 0x80) { if (!Bad8(1)) return; continue; }
            // Controls and space pass in every mode, as line ends inside a double-byte run do.
            if (mode == Ascii) {
                Ascii8(true);
                continue;
            }
            if (b < 0x21 || b == 0x7F) {
                *out++ = b;
                ++pos;
                continue;
            }
            if (mode == Kana) {
                if (b > 0x5F) { if (!Bad8(1)) return; continue; }
                PutPacked(out, KanaUtf8[b + 0x80 - 0xA1]);
                ++pos;
                continue;
            }
            if (mode == Plane1 && fast.jisPairs != nullptr && left >= 16) {
                if (const std::size_t taken = fast.jisPairs(in + pos, left, out); taken != 0) {
                    pos += taken;
                    continue;
                }
            }
            if (left < 2) { if (!CutShort()) return; continue; }
            const unsigned char t = in[pos + 1];
            if (!Within(t, 0x21, 0x7E)) { if (!Bad8(1)) return; continue; }
            const std::uint32_t* table = mode == Plane1 ? PlaneUtf8 : Plane2Utf8;
            const std::uint32_t packed = table[(b - 0x21) * 94 + (t - 0x21)];
            if (packed == 0) { if (!Bad8(2)) return; continue; }
            PutPacked(out, packed);
            pos += 2;
        }
    }

    // Out of UTF-8 ------------------------------------------------------------------------

    // The next UTF-8 character: value 0 with the length to replace when malformed; false when
    // cut short and held, or stopped.
    bool NextCharacter(Decoded& decoded) noexcept {
        decoded = DecodeUtf8(in + pos, n - pos);
        if (decoded.cutShort && !atEnd) return false;
        if (decoded.cutShort) decoded.length = n - pos;
        return true;
    }

    // A byte order mark at the very start of the text is dropped.
    bool IsLeadingBom(const Decoded& decoded) const noexcept {
        return decoded.value == 0xFEFF && offset + pos == 0;
    }

    void Utf8ToUtf8() noexcept {
        while (pos < n) {
            if (in[pos] < 0x80) {
                Ascii8(false);
                continue;
            }
            Decoded decoded;
            if (!NextCharacter(decoded)) return;
            if (decoded.value == 0) { if (!Bad8(decoded.length)) return; continue; }
            if (!IsLeadingBom(decoded)) {
                std::memcpy(out, in + pos, decoded.length);
                out += decoded.length;
            }
            pos += decoded.length;
        }
    }

    // Shift_JIS and EUC-JP: value is the table's entry, written in the target's bytes.
    template <bool euc>
    void Utf8ToPairs() noexcept {
        const std::uint16_t* table = euc ? UnicodeToEuc : UnicodeToShiftJis;
        const auto blocks = euc ? fast.utf8ToEuc : fast.utf8ToShiftJis;
        while (pos < n) {
            // Not at the start of the text, where a byte order mark is dropped.
            if (offset + pos != 0) Blocks(euc ? fast.utf8ToEucMixed : fast.utf8ToShiftJisMixed);
            if (pos == n) return;
            const unsigned char b = in[pos];
            if (b < 0x80) {
                Ascii8(false);
                continue;
            }
            if (blocks != nullptr && Within(b, 0xE3, 0xE9) && n - pos >= 28) {
                if (const std::size_t taken = blocks(in + pos, n - pos, out); taken != 0) {
                    pos += taken;
                    continue;
                }
            }
            Decoded decoded;
            if (!NextCharacter(decoded)) return;
            if (decoded.value == 0) {
                if (!Replace(decoded.length)) return;
                WriteGeta<euc>();
                continue;
            }
            if (IsLeadingBom(decoded)) {
                pos += decoded.length;
                continue;
            }
            const std::uint16_t code = decoded.value <= 0xFFFF ? table[decoded.value] : 0;
            if (code == 0) {
                if (!Replace(decoded.length, decoded.value)) return;
                WriteGeta<euc>();
                continue;
            }
            if (code < 0x100) {
                *out++ = static_cast<unsigned char>(code);
            } else if (euc && (code & 0x80) == 0) {
                *out++ = 0x8F;
                *out++ = static_cast<unsigned char>(code >> 8);
                *out++ = static_cast<unsigned char>(code | 0x80);
            } else {
                *out++ = static_cast<unsigned char>(code >> 8);
                *out++ = static_cast<unsigned char>(code);
            }
            pos += decoded.length;
        }
    }

    template <bool euc>
    void WriteGeta() noexcept {
        *out++ = euc ? 0xA2 : 0x81;
        *out++ = euc ? 0xAE : 0xAC;
    }

    static void Designate(unsigned char*& out, int& mode, int wanted) noexcept {
        if (mode == wanted) return;
        static constexpr unsigned char sequences[4][4] = {
            {Esc, '(', 'B', 0}, {Esc, '(', 'I', 0}, {Esc, '$', 'B', 0}, {Esc, '$', '(', 'D'}};
        const std::size_t length = wanted == Plane2 ? 4 : 3;
        std::memcpy(out, sequences[wanted], 4);
        out += length;
        mode = wanted;
    }

    // A run of JIS X 0208 characters through the EUC-JP blocks, their bytes' top bits cleared;
    // the designation is kept only when a block takes one. False: the plain step's turn.
    bool JisPairs(int& mode) noexcept {
        const unsigned char b = in[pos];
        if (fast.utf8ToEuc == nullptr || !Within(b, 0xE3, 0xE9) || n - pos < 28) return false;
        unsigned char* const start = out;
        int next = mode;
        Designate(out, next, Plane1);
        unsigned char* const pairs = out;
        const std::size_t taken = fast.utf8ToEuc(in + pos, n - pos, out);
        if (taken == 0) {
            out = start;
            return false;
        }
        mode = next;
        for (unsigned char* p = pairs; p < out; p += 16) {
            // Within the slack: the block loop writes sixteen bytes past what it keeps.
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_and_si128(bytes, _mm_set1_epi8(0x7F)));
        }
        pos += taken;
        return true;
    }

    void Utf8ToJis(int& mode) noexcept {
        while (pos < n) {
            if (offset + pos != 0) Blocks(fast.utf8ToJisMixed, mode);
            if (pos == n) return;
            const unsigned char b = in[pos];
            if (b < 0x80 && b != Esc) {
                Designate(out, mode, Ascii);
                Ascii8(true);
                continue;
            }
            if (b == Esc) {
                // JIS has no ESC of its own to write: the reader would take it for an escape sequence.
                if (!Replace(1, Esc)) return;
                Designate(out, mode, Plane1);
                *out++ = 0x22;
                *out++ = 0x2E;
                continue;
            }
            if (JisPairs(mode)) continue;
            Decoded decoded;
            if (!NextCharacter(decoded)) return;
            if (decoded.value != 0 && IsLeadingBom(decoded)) {
                pos += decoded.length;
                continue;
            }
            const std::uint16_t code =
                decoded.value != 0 && decoded.value <= 0xFFFF ? UnicodeToEuc[decoded.value] : 0;
            if (code == 0) {
                if (!Replace(decoded.length, decoded.value)) return;
                Designate(out, mode, Plane1);
                *out++ = 0x22;
                *out++ = 0x2E;
                continue;
            }
            if (code >> 8 == 0x8E) {
                Designate(out, mode, Kana);
                *out++ = static_cast<unsigned char>(code & 0x7F);
            } else {
                Designate(out, mode, (code & 0x80) != 0 ? Plane1 : Plane2);
                *out++ = static_cast<unsigned char>((code >> 8) & 0x7F);
                *out++ = static_cast<unsigned char>(code & 0x7F);
            }
            pos += decoded.length;
        }
    }
};

UnicodeStreamConverter::UnicodeStreamConverter(TTextCode from, TTextCode to, UnicodeOptions options) noexcept
    : from_(from), to_(to), options_(options) {}

std::size_t UnicodeStreamConverter::PutBound(std::size_t length) const noexcept {
    // Into UTF-8 a byte gives at most three (a katakana, a replacement); into JIS a character
    // of two bytes at most two and an escape sequence; into the others two a byte.
    const std::size_t held = MaxHeldBytes + length;
    const std::size_t bound = to_ == tcUtf8 ? 3 * held + 3 : to_ == tcJis ? 5 * held : 2 * held;
    return bound + Slack;
}

bool UnicodeStreamConverter::Replace(std::uint64_t offset, char32_t character) noexcept {
    if (options_.strict) {
        if (!stopped_) {
            stopped_ = true;
            first_ = offset;
            firstCharacter_ = character;
            replacements_ = 1;
        }
        return false;
    }
    if (replacements_++ == 0) {
        first_ = offset;
        firstCharacter_ = character;
    }
    return true;
}

std::string UnicodeStreamConverter::FirstReason() const {
    if (firstCharacter_ == 0) {
        const char* name = from_ == tcUtf8 ? "UTF-8" : from_ == tcJis ? "JIS" : from_ == tcEuc ? "EUC-JP" : "Shift_JIS";
        return std::string("malformed ") + name;
    }
    const char* name = to_ == tcJis ? "JIS" : to_ == tcEuc ? "EUC-JP" : "Shift_JIS";
    char text[48];
    std::snprintf(text, sizeof text, "no %s for U+%04X", name, static_cast<unsigned>(firstCharacter_));
    return text;
}

std::size_t UnicodeStreamConverter::Run(const unsigned char* in, std::size_t length, bool atEnd,
                                        std::uint64_t offset, unsigned char*& out) noexcept {
    Loop loop{*this, in, length, atEnd, offset, out, ActivePaths()};
    if (to_ == tcUtf8) {
        switch (from_) {
        case tcEuc: loop.EucToUtf8(); break;
        case tcShiftJis: loop.ShiftJisToUtf8(); break;
        case tcJis: loop.JisToUtf8(mode_); break;
        default: loop.Utf8ToUtf8(); break;
        }
    } else {
        switch (to_) {
        case tcEuc: loop.Utf8ToPairs<true>(); break;
        case tcJis: loop.Utf8ToJis(mode_); break;
        default: loop.Utf8ToPairs<false>(); break;
        }
    }
    out = loop.out;
    return loop.pos;
}

std::size_t UnicodeStreamConverter::Put(const char* piece, std::size_t length, char* out) noexcept {
    auto* const start = reinterpret_cast<unsigned char*>(out);
    unsigned char* o = start;
    if (stopped_) return 0;
    if (options_.bom && to_ == tcUtf8 && !bomWritten_) {
        std::memcpy(o, "\xEF\xBB\xBF", 3);
        o += 3;
        bomWritten_ = true;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(piece);
    std::size_t rest = length;
    if (heldCount_ != 0) {
        // The held step completed from the piece's first bytes.
        unsigned char joined[MaxHeldBytes + 8];
        const std::size_t taken = rest < 8 ? rest : 8;
        std::memcpy(joined, held_, heldCount_);
        std::memcpy(joined + heldCount_, p, taken);
        const std::size_t joinedLength = heldCount_ + taken;
        const std::size_t done = Run(joined, joinedLength, false, received_ - heldCount_, o);
        if (stopped_) return static_cast<std::size_t>(o - start);
        if (done < heldCount_) {
            // The piece was too short to complete it: hold all that is left.
            std::memmove(held_, joined + done, joinedLength - done);
            heldCount_ = joinedLength - done;
            received_ += length;
            return static_cast<std::size_t>(o - start);
        }
        p += done - heldCount_;
        rest -= done - heldCount_;
        heldCount_ = 0;
    }
    const std::uint64_t offset = received_ + (length - rest);
    const std::size_t done = Run(p, rest, false, offset, o);
    if (!stopped_) {
        heldCount_ = rest - done;
        std::memcpy(held_, p + done, heldCount_);
    }
    received_ += length;
    return static_cast<std::size_t>(o - start);
}

std::size_t UnicodeStreamConverter::Finish(char* out) noexcept {
    auto* const start = reinterpret_cast<unsigned char*>(out);
    unsigned char* o = start;
    if (!stopped_) {
        if (options_.bom && to_ == tcUtf8 && !bomWritten_) {
            std::memcpy(o, "\xEF\xBB\xBF", 3);
            o += 3;
        }
        if (heldCount_ != 0) {
            unsigned char held[MaxHeldBytes];
            std::memcpy(held, held_, heldCount_);
            Run(held, heldCount_, true, received_ - heldCount_, o);
        }
        if (to_ == tcJis && !stopped_) Loop::Designate(o, mode_, Ascii);
    }
    const std::size_t written = static_cast<std::size_t>(o - start);
    heldCount_ = 0;
    mode_ = Ascii;
    bomWritten_ = false;
    received_ = 0;
    return written;
}

void UnicodeStreamConverter::Put(std::string_view piece, std::string& out) {
    const std::size_t size = out.size();
    out.resize(size + PutBound(piece.size()));
    out.resize(size + Put(piece.data(), piece.size(), out.data() + size));
}

void UnicodeStreamConverter::Finish(std::string& out) {
    const std::size_t size = out.size();
    out.resize(size + FinishBound + Slack);
    out.resize(size + Finish(out.data() + size));
}

std::string ConvertUnicode(std::string_view text, TTextCode from, TTextCode to, UnicodeOptions options) {
    UnicodeStreamConverter converter(from, to, options);
    std::string out;
    converter.Put(text, out);
    converter.Finish(out);
    return out;
}
