#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// How the calculator reads what was typed and writes numbers back into its fields. Pure: no Qt.
namespace velmora::calculator {

// A typed decimal number: white space trimmed, every comma read as a point; then an optional sign,
// digits with at most one point (digits on at least one side), an optional exponent. Anything else,
// an empty text, or a comma commaAmbiguity (number_text.h) refuses ("6,000") gives nothing. Too
// large in magnitude gives an infinity, too small zero.
std::optional<double> parse(std::string_view text);

// A stored number for a field: four decimals, rounded, then trailing zeros and a lone point dropped.
std::string clean(double x);

// The pieces text: a whole decimal number after trimming; empty, unreadable or beyond 64 bits gives 1.
std::int64_t parsePieces(std::string_view text);

} // namespace velmora::calculator
