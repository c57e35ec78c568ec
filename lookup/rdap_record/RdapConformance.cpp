/*
 * Collects readable notes on where an RDAP JSON document departs from RFC 9083, without rejecting
 * it. ConformanceNotes checks the top-level members, then Walk recurses through the members that
 * hold RDAP objects. Walk builds each object's JSON pointer as it goes, so every note names its
 * place. IsRfc3339DateTime is the date check Walk applies to events.
 */
#include "RdapConformance.h"

#include "RdapJson.h"
#include "RdapObjectClass.h"

namespace {

using namespace rdapjson;

// Nesting deeper than this is not walked: no real document goes near it.
constexpr int DeepestWalk = 16;

// Members that hold RDAP objects, each of which must name its class.
constexpr const char* ObjectArrays[] = {"entities", "nameservers", "networks", "autnums"};

bool Digits(std::string_view text, std::size_t from, std::size_t count) {
    // Returns false when the text is too short to hold the digits.
    if (text.size() < from + count) return false;
    for (std::size_t i = from; i < from + count; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

void Walk(const Json& object, const std::string& pointer, int depth, std::vector<std::string>& notes) {
    // Non-objects and nesting past the limit end the walk quietly.
    if (!object.is_object() || depth > DeepestWalk) return;
    const Json& links = Array(object, "links");
    // Only link entries that are objects are checked for "rel".
    for (std::size_t i = 0; i < links.size(); ++i)
        if (links[i].is_object() && !Member(links[i], "rel"))
            notes.push_back("a link without \"rel\" at " + pointer + "/links/" + std::to_string(i));
    const Json& events = Array(object, "events");
    for (std::size_t i = 0; i < events.size(); ++i)
        if (std::optional<std::string> date = Text(events[i], "eventDate"); date && !IsRfc3339DateTime(*date))
            notes.push_back("a date that is not RFC 3339 at " + pointer + "/events/" + std::to_string(i) +
                            "/eventDate");
    for (const char* key : ObjectArrays) {
        const Json& inner = Array(object, key);
        for (std::size_t i = 0; i < inner.size(); ++i) {
            const std::string at = pointer + "/" + key + "/" + std::to_string(i);
            if (inner[i].is_object() && !Text(inner[i], "objectClassName"))
                notes.push_back("an object without \"objectClassName\" at " + at);
            // Each inner object is noted first, then walked one level deeper.
            Walk(inner[i], at, depth + 1, notes);
        }
    }
}

}  // namespace

bool IsRfc3339DateTime(std::string_view text) {
    // full-date "T" partial-time time-offset
    if (!Digits(text, 0, 4) || text.size() < 20 || text[4] != '-' || !Digits(text, 5, 2) ||
        text[7] != '-' || !Digits(text, 8, 2) || (text[10] != 'T' && text[10] != 't') ||
        !Digits(text, 11, 2) || text[13] != ':' || !Digits(text, 14, 2) || text[16] != ':' ||
        !Digits(text, 17, 2))
        return false;
    std::size_t at = 19;
    // A fraction needs at least one digit. Example: ".5+09:00" moves at from 19 to 21 and leaves
    // "+09:00".
    if (text[at] == '.') {
        std::size_t digits = ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
        if (at == digits) return false;
    }
    std::string_view offset = text.substr(at);
    if (offset == "Z" || offset == "z") return true;
    // A numeric offset must be exactly "+HH:MM" or "-HH:MM".
    return offset.size() == 6 && (offset[0] == '+' || offset[0] == '-') && Digits(offset, 1, 2) &&
           offset[3] == ':' && Digits(offset, 4, 2);
}

std::vector<std::string> ConformanceNotes(const nlohmann::json& document, std::string_view url) {
    std::vector<std::string> notes;
    if (!Member(document, "rdapConformance")) notes.push_back("no \"rdapConformance\" member");
    if (!Text(document, "objectClassName")) {
        // ObjectClassOf's note, when there is one, says which class the document is read as.
        const RdapObjectClass objectClass = ObjectClassOf(document, url);
        notes.push_back("no \"objectClassName\" member" +
                        (objectClass.note.empty() ? std::string() : "; " + objectClass.note));
    }
    // The empty pointer is the document root in RFC 6901.
    Walk(document, "", 0, notes);
    return notes;
}
