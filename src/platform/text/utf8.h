// UTF-8 <-> UTF-32 conversion for the text module. Malformed input never
// fails: each bad byte becomes U+FFFD so a broken language file still shows
// something readable instead of dropping the label.
#pragma once

#include <string>
#include <string_view>

namespace rf::text {

/// Decodes UTF-8; invalid, overlong or surrogate sequences become U+FFFD.
std::u32string utf8_to_u32(std::string_view utf8);

/// Encodes code points as UTF-8; values beyond U+10FFFF or surrogates become U+FFFD.
std::string u32_to_utf8(std::u32string_view text);

/// Appends one code point to `out` as UTF-8.
void append_utf8(std::string& out, char32_t cp);

}  // namespace rf::text
