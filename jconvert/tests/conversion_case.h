#pragma once

// A row of a table of conversion cases, both sides written as hexadecimal bytes.

#include "byte_text.h"

#include <gtest/gtest.h>

struct ConversionCase {
    const char* from;
    const char* to;
};

template <class Convert, std::size_t Count>
void ExpectConversions(Convert convert, const ConversionCase (&cases)[Count])
{
    for (const ConversionCase& test : cases) {
        EXPECT_EQ(Hex(convert(Bytes(test.from))), test.to) << "from " << test.from;
    }
}
