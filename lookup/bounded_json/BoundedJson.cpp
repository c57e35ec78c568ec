#include "BoundedJson.h"

namespace {

using Json = nlohmann::json;

// Counts depth and values as the text is read, before any tree is built: linear in the text,
// where the library's callback parser rescans the parent at every container's end.
class Bounds : public nlohmann::json_sax<Json> {
public:
    explicit Bounds(const std::optional<std::chrono::steady_clock::time_point>& deadline)
        : deadline_(deadline) {}

    const char* reason = "not JSON";

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool key(string_t&) override { return Value(); }
    bool start_object(std::size_t) override { return Open(); }
    bool start_array(std::size_t) override { return Open(); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    bool Value() {
        if (++values_ > MaxJsonValues) return Refuse("JSON of more than 500000 values");
        // The clock is read now and then, not at every value.
        if (deadline_ && values_ % 4096 == 0 && std::chrono::steady_clock::now() >= *deadline_)
            return Refuse("too slow to read within the time limit of the lookup");
        return true;
    }
    bool Open() {
        if (depth_ >= MaxJsonDepth) return Refuse("JSON nested deeper than 512 levels");
        ++depth_;
        return Value();
    }
    bool Close() {
        --depth_;
        return true;
    }
    bool Refuse(const char* why) {
        reason = why;
        return false;
    }

    std::optional<std::chrono::steady_clock::time_point> deadline_;
    std::size_t values_ = 0;
    int depth_ = 0;
};

}  // namespace

std::optional<Json> ParseBoundedJson(std::string_view text, std::string* error,
                                     const std::optional<std::chrono::steady_clock::time_point>& deadline) {
    Bounds bounds(deadline);
    const char* reason = bounds.reason;
    try {
        if (Json::sax_parse(text.begin(), text.end(), &bounds)) {
            Json document = Json::parse(text.begin(), text.end(), nullptr, false);
            if (!document.is_discarded()) return document;
        } else {
            reason = bounds.reason;
        }
    } catch (const std::exception&) {
        reason = "not JSON";  // e.g. bytes that are not UTF-8 in a string
    }
    if (error) *error = reason;
    return std::nullopt;
}
