// Reading what the cross-promotion server and the geo lookup send: links
// files split into entries, the identifier inside a store link, the country
// in a geo reply, and the checks that keep hostile entries out (links that
// are not https, http or a store scheme; names with control characters or
// of unbounded length).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rf::promo {

/// Splits at every character of `separators`, dropping empty pieces.
std::vector<std::string> split_entries(std::string_view text, std::string_view separators);
/// Separators of the links files: comma and line breaks.
inline constexpr std::string_view links_separators = ",\r\n";

/// The identifier a store link carries: the piece after its first "=" (pieces
/// split at "=", empty ones dropped, the second one); "" when there is none.
std::string identifier_of(std::string_view link);

/// The country name of a geo lookup reply: the fifth piece when the text is
/// split at commas, colons and double quotes (empty and blank pieces dropped).
/// Nothing for a reply that is not a JSON object, has fewer than five pieces,
/// or whose piece is not a plausible name (too long, control characters).
std::optional<std::string> country_from_geo_reply(std::string_view reply);

/// A link from the network as it may be kept: the link itself when it is an
/// https, http or store link of at most 2048 characters, else "" (logged with `what`).
std::string checked_link(std::string link, std::string_view what);
/// A game name from the network: control characters removed, at most 64 bytes (whole characters).
std::string checked_name(std::string name);

}  // namespace rf::promo
