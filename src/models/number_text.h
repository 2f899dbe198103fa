#pragma once

#include <string>

namespace velmora {

// Fixed point with exactly `decimals` digits, rounded from the exact value of the double with ties
// away from zero; no grouping; magnitudes from 1e21 up in shortest exponential form.
std::string fixedText(double value, int decimals);

// The shortest text that reads back to the same double. Whole values keep ".0"; exponent form only
// below 1e-6 and from 1e21 up ("1e-7", "1.5e+21").
std::string shortestText(double value);

} // namespace velmora
