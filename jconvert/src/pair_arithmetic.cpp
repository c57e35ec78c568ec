// The two pair routines of the public interface, on the arithmetic that the converters share.

#include "jconvert.h"
#include "pair_arithmetic.h"

namespace {

std::string TextOf(jconvert::detail::BytePair pair)
{
    return {static_cast<char>(pair.first), static_cast<char>(pair.second)};
}

} // namespace

std::string JisPairToShiftJis(unsigned char first, unsigned char second)
{
    return TextOf(jconvert::detail::ShiftJisOfJis(first, second));
}

std::string ShiftJisPairToJis(unsigned char lead, unsigned char trail)
{
    return TextOf(jconvert::detail::JisOfShiftJis(lead, trail));
}
