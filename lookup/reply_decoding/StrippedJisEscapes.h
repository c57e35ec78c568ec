#pragma once

// JIS whose ESC bytes a relay or a saved copy lost, its designations left standing:
// "[$B%I%a%$%s>pJs(B]" for "[ドメイン情報]". Where a "$B" or "$@" is followed by two or more
// double-byte pairs of the JIS X 0208 rows and closed by "(B" or "(J", the ESC bytes go back,
// so that the reply reads as the JIS it was. Text that lost its designations too
// ("[%M%C%H%o!<%/>pJs]") is left as it is: nothing tells it from ASCII.

#include <string>

// True when ESC bytes were put back. A reply holding any ESC, or any byte from 0x80, is left alone.
bool RestoreStrippedJisEscapes(std::string& reply);
