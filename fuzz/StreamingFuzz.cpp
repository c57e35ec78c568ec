// The streaming converters and detector on any bytes split at random points: each converter
// gives exactly its whole-text function's bytes, and the detector gives DetectTextCode, both
// where it says it is decided and at the end. The fast path is picked from the input too.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "jconvert.h"
#include "jconvert_stream.h"
#include "src/vector_path.h"

namespace {

// Piece lengths from the generator, mostly short so that many cuts fall inside characters.
std::vector<std::string_view> Split(const std::string& text, std::minstd_rand& random) {
    std::vector<std::string_view> pieces;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t kind = random() % 8;
        const std::size_t length = kind < 6 ? kind : random() % 200;
        pieces.push_back(std::string_view(text).substr(at, length));
        at += length;
    }
    pieces.push_back({});
    return pieces;
}

template <class Stream>
void CheckConverter(std::string (*whole)(const std::string&), const std::string& text,
                    const std::vector<std::string_view>& pieces) {
    Stream stream;
    std::string streamed;
    for (const std::string_view piece : pieces) {
        const std::size_t before = streamed.size();
        stream.Put(piece, streamed);
        FUZZ_CHECK(streamed.size() - before <= stream.PutBound(piece.size()));
    }
    stream.Finish(streamed);
    FUZZ_CHECK(streamed == whole(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using jconvert::detail::VectorPath;
    FuzzInput input(data, size);
    const VectorPath paths[] = {VectorPath::Sse2, VectorPath::Avx2, VectorPath::Avx512};
    const bool forced = jconvert::detail::UseVectorPath(paths[input.TakeByte() % 3]);
    std::minstd_rand random(static_cast<std::uint32_t>(input.TakeInt32()) | 1);
    const std::string text = input.TakeRest();
    const std::vector<std::string_view> pieces = Split(text, random);

    CheckConverter<JisToShiftJisStream>(JisToShiftJis, text, pieces);
    CheckConverter<EucToShiftJisStream>(EucToShiftJis, text, pieces);
    CheckConverter<JisToEucStream>(JisToEuc, text, pieces);
    CheckConverter<ShiftJisToEucStream>(ShiftJisToEuc, text, pieces);
    CheckConverter<EucToJisStream>(EucToJis, text, pieces);
    CheckConverter<ShiftJisToJisStream>(ShiftJisToJis, text, pieces);

    const TTextCode code = DetectTextCode(text);
    TextCodeDetector detector;
    for (const std::string_view piece : pieces) {
        detector.Put(piece);
        if (detector.Decided()) FUZZ_CHECK(detector.Code() == code);
    }
    FUZZ_CHECK(detector.Code() == code);
    FUZZ_CHECK(detector.Length() == text.size());

    if (forced) jconvert::detail::UseVectorPath(jconvert::detail::BestVectorPath());
    return 0;
}
