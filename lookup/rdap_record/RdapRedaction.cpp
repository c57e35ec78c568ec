/*
 * Turns each entry of the document's "redacted" array into a Redaction. ReadRedactions reads the
 * entry's name, reason and method, then passes prePath, postPath and replacementPath, in that
 * order, to FromPath. When the role or field is still missing, it falls back to FromName on the
 * server's name for the field. FromPath knows three shapes: JSContact members after
 * "jscontact_card", jCard selectors after "vcardArray" (a property by @[0], a phone kind by
 * @[1].type, an address part by index), and a ".handle" under a roles filter. The word tables map
 * the profiles' spellings onto the record's field names.
 */
#include "RdapRedaction.h"

#include "AsciiCase.h"

#include <string_view>

#include "RdapJson.h"

namespace {

using namespace rdapjson;

// A spelling found in a path or a name (written) and the record's word for it (meant); several
// spellings may share one meaning.
struct Word {
    std::string_view written;
    std::string_view meant;
};

// How the profiles' field names begin: the contact's role.
constexpr Word RoleWords[] = {
    {"registrant", "registrant"}, {"administrative", "administrative"}, {"admin", "administrative"},
    {"technical", "technical"},   {"tech", "technical"},                {"billing", "billing"},
};

// How they end: the field.
constexpr Word FieldWords[] = {
    {"name", "name"},         {"organization", "organization"}, {"organisation", "organization"},
    {"street", "street"},     {"city", "city"},                 {"state/province", "region"},
    {"province", "region"},   {"state", "region"},              {"postal code", "postal_code"},
    {"country", "country"},   {"phone", "phone"},               {"phone ext", "phone"},
    {"fax", "fax"},           {"fax ext", "fax"},               {"email", "email"},
    {"id", "handle"},         {"handle", "handle"},
};

// The jCard properties a path may select, and the field each holds.
constexpr Word VcardProperties[] = {
    {"fn", "name"}, {"org", "organization"}, {"email", "email"}, {"tel", "phone"},
    {"contact-uri", "email"},
};

// The parts of a jCard "adr" value, by index.
constexpr std::string_view AddressParts[] = {"street", "street", "street", "city",
                                             "region", "postal_code", "country"};

// JSContact members a path may name.
constexpr Word JscontactMembers[] = {
    {"name", "name"}, {"organizations", "organization"}, {"emails", "email"},
    {"phones", "phone"}, {"addresses", "street"},
};

// The first quoted text after position, in '' or "".
std::string QuotedAfter(std::string_view path, std::size_t position) {
    // Either quote kind may open, and the close must match it: for "@.roles[0]=='registrant'"
    // searched from "roles" this gives registrant. No quote, or no closing quote, gives an empty
    // string.
    std::size_t open = path.find_first_of("'\"", position);
    if (open == std::string_view::npos) return {};
    std::size_t close = path.find(path[open], open + 1);
    if (close == std::string_view::npos) return {};
    return std::string(path.substr(open + 1, close - open - 1));
}

// The role comes from the first quoted text after "roles", wherever that appears in the path; each
// branch below only ever sets the field.
void FromPath(std::string_view path, Redaction& redaction) {
    if (std::size_t roles = path.find("roles"); roles != std::string_view::npos)
        redaction.role = QuotedAfter(path, roles);
    if (std::size_t jscard = path.find("jscontact_card"); jscard != std::string_view::npos) {
        // 14 is the length of "jscontact_card". A member written as ".emails" or "['emails"
        // matches, and a later table entry overrides an earlier one. Returning here keeps jCard
        // selectors from being looked for in a JSContact path.
        std::string_view rest = path.substr(jscard + 14);
        for (const Word& member : JscontactMembers)
            if (rest.starts_with("." + std::string(member.written)) ||
                rest.starts_with("['" + std::string(member.written)))
                redaction.field = member.meant;
        return;
    }
    if (std::size_t vcard = path.find("vcardArray"); vcard != std::string_view::npos) {
        std::string_view rest = path.substr(vcard);
        // A tel chosen by its type parameter: "fax" gives fax, "voice" gives phone. Any other kind
        // leaves the field unset, and the @[0] selector is not consulted.
        if (std::size_t type = rest.find("@[1].type"); type != std::string_view::npos) {
            std::string kind = QuotedAfter(rest, type);
            if (kind == "fax" || kind == "voice") redaction.field = kind == "fax" ? "fax" : "phone";
            return;
        }
        std::size_t selector = rest.find("@[0]");
        if (selector == std::string_view::npos) return;
        // For "[?(@[0]=='fn')]" this gives fn, which VcardProperties maps to name.
        std::string property = QuotedAfter(rest, selector);
        if (property == "adr") {
            // "...[3][5]" names a part, "...[3][:3]" the street lines.
            std::size_t value = rest.find("[3][", selector);
            if (value == std::string_view::npos) return;
            // Adding 4 skips "[3][" so that index starts at the inner subscript. Only its first
            // character is read: "[3][5]" maps through AddressParts to postal_code, and a digit
            // above 6 leaves the field empty.
            std::string_view index = rest.substr(value + 4);
            if (index.starts_with(":")) {
                redaction.field = "street";
            } else if (!index.empty() && index[0] >= '0' && index[0] <= '6') {
                redaction.field = AddressParts[index[0] - '0'];
            }
            return;
        }
        // A property missing from the table, such as "kind", leaves the field unset; contact-uri
        // counts as email.
        for (const Word& known : VcardProperties)
            if (property == known.written) redaction.field = known.meant;
        return;
    }
    // A bare ".handle" becomes a field only when a roles filter gave a role, so "$.handle" alone
    // names nothing.
    if (!redaction.role.empty() && path.ends_with(".handle")) redaction.field = "handle";
}

// Matches a lowered "[registry ]<role> <field>" whole. "Tech Email" gives technical/email, and
// "Registry Admin Phone Ext" gives administrative/phone. The size check guards the read of the
// space after the role, so "administrative name" is not taken as "admin". A trailing extra word
// such as "Registrant Email Address" matches nothing, and both stay empty.
void FromName(std::string_view name, Redaction& redaction) {
    std::string words = AsciiLowered(name);
    // 9 is the length of "registry " with its space.
    if (words.starts_with("registry ")) words.erase(0, 9);
    for (const Word& role : RoleWords) {
        if (!words.starts_with(role.written) || words.size() <= role.written.size() ||
            words[role.written.size()] != ' ')
            continue;
        std::string_view rest = std::string_view(words).substr(role.written.size() + 1);
        for (const Word& field : FieldWords)
            if (rest == field.written) {
                redaction.role = role.meant;
                redaction.field = field.meant;
                return;
            }
    }
}

// A name or reason may be a string or an object. Of an object, "description" is preferred to
// "type", so {"type": "Registrant Name"} gives Registrant Name; anything else gives empty.
std::string Description(const Json& entry, const char* key) {
    const Json* value = Member(entry, key);
    if (!value) return {};
    if (value->is_string()) return value->get<std::string>();
    if (std::optional<std::string> description = Text(*value, "description")) return *description;
    if (std::optional<std::string> type = Text(*value, "type")) return *type;
    return {};
}

// Comparing the optional directly sends an absent method, as well as an unknown word, to Removal.
RedactionMethod MethodNamed(const std::optional<std::string>& name) {
    if (name == "emptyValue") return RedactionMethod::EmptyValue;
    if (name == "partialValue") return RedactionMethod::PartialValue;
    if (name == "replacementValue") return RedactionMethod::ReplacementValue;
    return RedactionMethod::Removal;
}

}  // namespace

std::vector<Redaction> ReadRedactions(const nlohmann::json& document) {
    std::vector<Redaction> redactions;
    const Json& entries = Array(document, "redacted");
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Json& entry = entries[i];
        if (!entry.is_object()) continue;
        Redaction redaction;
        redaction.name = Description(entry, "name");
        redaction.reason = Description(entry, "reason");
        redaction.method = MethodNamed(Text(entry, "method"));
        // The index counts skipped entries too, so the pointer stays valid within the document.
        redaction.pointer = "/redacted/" + std::to_string(i);
        std::optional<std::string> lang = Text(entry, "pathLang");
        // Paths are read only when pathLang is absent or "jsonpath". The first path that yields a
        // field ends the loop.
        if (!lang || *lang == "jsonpath")
            for (const char* key : {"prePath", "postPath", "replacementPath"})
                if (std::optional<std::string> path = Text(entry, key)) {
                    FromPath(*path, redaction);
                    if (!redaction.field.empty()) break;
                }
        // The name only fills gaps and must agree. Its role is taken when the path gave none or
        // the same one, and its field fills only an empty field. For a name such as "Tech Email"
        // with no path, both role and field come from the name.
        if (redaction.field.empty() || redaction.role.empty()) {
            Redaction named;
            FromName(redaction.name, named);
            if (!named.field.empty() && (redaction.role.empty() || redaction.role == named.role)) {
                redaction.role = named.role;
                if (redaction.field.empty()) redaction.field = named.field;
            }
        }
        // An entry with neither a name nor a recognised field is dropped; one with a field but no
        // role is kept.
        if (redaction.name.empty() && redaction.field.empty()) continue;
        redactions.push_back(std::move(redaction));
    }
    return redactions;
}

std::string RedactionMark(const Redaction& redaction) {
    // Removal and EmptyValue both read "(redacted". For example, PartialValue with the reason
    // "Server policy" gives "(partly redacted: Server policy)".
    std::string mark = redaction.method == RedactionMethod::PartialValue       ? "(partly redacted"
                       : redaction.method == RedactionMethod::ReplacementValue ? "(replaced"
                                                                              : "(redacted";
    if (!redaction.reason.empty()) mark += ": " + redaction.reason;
    return mark + ")";
}

bool ShowsValue(const Redaction& redaction) {
    return redaction.method == RedactionMethod::PartialValue ||
           redaction.method == RedactionMethod::ReplacementValue;
}
