#pragma once

// The few reads every reader of an RDAP document's tree needs (the tree itself comes from
// ParseBoundedJson): members of an expected type, or nothing, so that no shape of JSON can throw.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "BoundedJson.h"

namespace rdapjson {

using Json = nlohmann::json;

// The member, or nullptr when the value is not an object or lacks it.
inline const Json* Member(const Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

inline std::optional<std::string> Text(const Json& object, const char* key) {
    const Json* value = Member(object, key);
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

// For members that are numbers in RDAP, though some servers send them as strings.
inline std::optional<std::string> TextOrNumber(const Json& object, const char* key) {
    const Json* value = Member(object, key);
    if (value && (value->is_number_integer() || value->is_number_unsigned())) return value->dump();
    return Text(object, key);
}

// The member when it is an array, else an empty one.
inline const Json& Array(const Json& object, const char* key) {
    static const Json empty = Json::array();
    const Json* value = Member(object, key);
    return value && value->is_array() ? *value : empty;
}

}  // namespace rdapjson
