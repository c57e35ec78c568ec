// EucKanaToJis and ShiftJisKanaToJis at every position of any bytes: a pair of two bytes, the
// row that the index's class gives, the cell of KanaToJisCell, a sound mark merged exactly where
// the merge classes allow it, and the position moved past what was consumed, never past the end.
// A lone SS2 at the end comes back as it is; at the end itself there is nothing.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "FuzzCheck.h"
#include "WellFormedText.h"
#include "jconvert.h"

namespace {

constexpr unsigned char VoicedMark = 0xDE;
constexpr unsigned char SemiVoicedMark = 0xDF;

bool InTable(unsigned char index) { return index >= 0x20 && index <= 0x5F; }

unsigned char TableCell(unsigned char index) { return KanaToJisCell[index - 0x20]; }

// Punctuation, the prolonged sound mark and the two sound marks are signs of row 1; everything
// else, the unassigned 0x20 included, is katakana of row 5.
unsigned char RowFor(unsigned char index) {
    bool sign = (index >= 0x21 && index <= 0x25) || index == 0x30 || index == 0x5E || index == 0x5F;
    return sign ? 0x21 : 0x25;
}

// The cell that the katakana at index takes with the mark after it, or nothing if it takes none.
std::optional<unsigned char> MergedCell(unsigned char index, unsigned char mark) {
    if (index == 0x33 && mark == VoicedMark) return 0x74;
    if (index >= 0x36 && index <= 0x44 && mark == VoicedMark) return TableCell(index) + 1;
    if (index >= 0x4A && index <= 0x4E && mark == VoicedMark) return TableCell(index) + 1;
    if (index >= 0x4A && index <= 0x4E && mark == SemiVoicedMark) return TableCell(index) + 2;
    return std::nullopt;
}

// `mark` is the byte that would be the sound mark, 0 where none lies within the text.
// `merged` and `single` are the positions after a merge and after the katakana alone.
void CheckKatakana(const std::string& pair, std::size_t position, unsigned char kana,
                   unsigned char mark, std::size_t single, std::size_t merged) {
    FUZZ_CHECK(pair.size() == 2);
    unsigned char index = kana & 0x7F;
    if (!InTable(index)) {
        // Outside the table the low seven bits stand in as the cell.
        FUZZ_CHECK(position == single);
        FUZZ_CHECK(pair == std::string({'\x25', static_cast<char>(index)}));
        return;
    }
    if (std::optional<unsigned char> cell = MergedCell(index, mark)) {
        FUZZ_CHECK(position == merged);
        FUZZ_CHECK(pair == std::string({'\x25', static_cast<char>(*cell)}));
        return;
    }
    FUZZ_CHECK(position == single);
    FUZZ_CHECK(ByteAt(pair, 0) == RowFor(index));
    FUZZ_CHECK(ByteAt(pair, 1) == TableCell(index));
    if (index != 0x20) FUZZ_CHECK(IsJisByte(ByteAt(pair, 1)));
}

void CheckEucKanaAt(const std::string& text, std::size_t at) {
    std::size_t position = at;
    std::string pair = EucKanaToJis(text, position);
    std::size_t again = at;
    FUZZ_CHECK(EucKanaToJis(text, again) == pair && again == position);
    if (at + 1 == text.size()) {
        // An SS2 with nothing after it is given back as it is.
        FUZZ_CHECK(pair == text.substr(at) && position == text.size());
        return;
    }
    bool markFollows = at + 3 < text.size() && ByteAt(text, at + 2) == 0x8E;
    CheckKatakana(pair, position, ByteAt(text, at + 1), markFollows ? ByteAt(text, at + 3) : 0,
                  at + 2, at + 4);
}

void CheckShiftJisKanaAt(const std::string& text, std::size_t at) {
    std::size_t position = at;
    std::string pair = ShiftJisKanaToJis(text, position);
    std::size_t again = at;
    FUZZ_CHECK(ShiftJisKanaToJis(text, again) == pair && again == position);
    unsigned char mark = at + 1 < text.size() ? ByteAt(text, at + 1) : 0;
    CheckKatakana(pair, position, ByteAt(text, at), mark, at + 1, at + 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = AsText(data, size);
    for (std::size_t at = 0; at < text.size(); ++at) {
        CheckEucKanaAt(text, at);
        CheckShiftJisKanaAt(text, at);
    }
    for (std::size_t at : {text.size(), text.size() + 1}) {
        std::size_t position = at;
        FUZZ_CHECK(EucKanaToJis(text, position).empty() && position == at);
        FUZZ_CHECK(ShiftJisKanaToJis(text, position).empty() && position == at);
    }
    FUZZ_CHECK(text == AsText(data, size));
    return 0;
}
