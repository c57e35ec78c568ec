#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The IPv4 address that a host text names by itself, without asking the resolver:
// - "LOCALHOST" in any mix of cases gives 127.0.0.1;
// - a dotted form gives its address: the text split at its first three dots must give four
//   pieces, each one or more decimal digits with a value from 0 to 255. Leading zeros are allowed
//   and still decimal ("010" is ten); signs, blanks and empty pieces are not allowed.
// Any other text (also three or five numbers) gives nothing and goes to the resolver.
// The address is in host byte order, the first piece in the high byte.
std::optional<std::uint32_t> LiteralHostAddress(std::string_view host);
