#pragma once

#include <string>
#include <string_view>

// Text for a terminal: control bytes other than TAB, LF and CR (ESC above all, also C1 controls
// and DEL) shown visibly, so that a reply can never move the cursor, retitle the window or type
// into the shell. The tool applies it to everything it writes to standard output when standard
// output is a terminal; pipes, files and `--output raw` stay byte-exact. RDAP output goes through
// the same path.
//
// The forms are those of `cat -v`: a C0 control as "^@" to "^_" (ESC is "^["), DEL as "^?", a C1
// control as "M-^@" to "M-^_". codeset is the character set the text is in: in UTF-8 the C1
// controls are U+0080-U+009F, and a stray byte 0x80-0x9F that is part of no character; in the
// single-byte sets (ISO-8859-*, KOI8-*, ASCII) they are the bytes 0x80-0x9F; in EUC (EUC-JP,
// EUC-KR, ...) the same but for the single shifts 0x8E and 0x8F that begin a character; in
// other multi-byte sets (Shift_JIS, Big5, GBK ...) those bytes belong to characters and stay. A
// text with nothing to show comes back without a copy.
std::string TerminalSafeText(std::string text, std::string_view codeset);

// The C1 controls of a UTF-8 text (U+0080-U+009F) in the same visible form, for a text on its way
// to a terminal in another set: glibc writes them as the single bytes 0x80-0x9F in EUC-JP and
// EUC-KR too, where TerminalSafeText can no longer tell them from the bytes of characters.
std::string Utf8C1Shown(std::string utf8);
