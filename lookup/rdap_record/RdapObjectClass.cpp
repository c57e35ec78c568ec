/*
 * Decides which RDAP class a document is read as. Its own objectClassName wins. Failing that, the
 * lookup path of the URL it was asked at decides, then the members only one class carries. An
 * error document (one with errorCode) that names no class gets none. Both guesses draw on
 * PathClasses and add a note saying how the class was found.
 */
#include "RdapObjectClass.h"

#include "RdapJson.h"

namespace {

using namespace rdapjson;

// The lookup paths of RFC 9082 and the class each asks for.
struct PathClass {
    std::string_view segment;
    const char* name;
    const char* article;
};
// ClassOfMembers returns entries by index, so this order (domain, ip network, autnum, nameserver,
// entity) must stay.
constexpr PathClass PathClasses[] = {
    {"/domain/", "domain", "a"},      {"/ip/", "ip network", "an"}, {"/autnum/", "autnum", "an"},
    {"/nameserver/", "nameserver", "a"}, {"/entity/", "entity", "an"},
};

const PathClass* ClassOfPath(std::string_view url) {
    if (!url.starts_with("https://") && !url.starts_with("http://")) return nullptr;
    url = url.substr(0, url.find_first_of("?#"));
    const PathClass* found = nullptr;
    std::size_t foundAt = 0;
    for (const PathClass& each : PathClasses)
        if (std::size_t at = url.rfind(each.segment); at != std::string_view::npos && (!found || at > foundAt)) {
            found = &each;
            foundAt = at;
        }
    return found;
}

// The members that only one class has.
const PathClass* ClassOfMembers(const Json& document) {
    auto has = [&](const char* key) { return Member(document, key) != nullptr; };
    if (has("startAddress") || has("endAddress") || has("ipVersion")) return &PathClasses[1];
    if (has("startAutnum") || has("endAutnum")) return &PathClasses[2];
    // ipAddresses is tested before ldhName because a name server may carry both; one without
    // addresses reads as a domain.
    if (has("ipAddresses")) return &PathClasses[3];
    if (has("ldhName") || has("unicodeName")) return &PathClasses[0];
    if (has("vcardArray") || has("jscontact_card") || has("roles")) return &PathClasses[4];
    return nullptr;
}

}  // namespace

RdapObjectClass ObjectClassOf(const nlohmann::json& document, std::string_view url) {
    if (!document.is_object()) return {};
    if (std::optional<std::string> named = Text(document, "objectClassName")) return {*named, {}};
    // An error document is no object of any class, wherever it was asked.
    if (Member(document, "errorCode")) return {};
    if (const PathClass* byPath = ClassOfPath(url))
        return {byPath->name, std::string("read as ") + byPath->article + " " + byPath->name +
                                  ", the class of the path asked"};
    if (const PathClass* byMembers = ClassOfMembers(document))
        return {byMembers->name, std::string("read as ") + byMembers->article + " " + byMembers->name +
                                     " by its members"};
    return {};
}
