#pragma once

#include <QFont>

// The window's font: "ＭＳ Ｐゴシック", characters 12 pixels high. Where that family is not
// installed, Qt takes the first installed one of a list of Japanese sans-serif families,
// proportional ones first (Debian's IPAPGothic heads it), so Japanese text never shows as boxes.
QFont WindowFont();
