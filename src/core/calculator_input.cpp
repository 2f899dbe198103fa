#include "core/calculator_input.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "core/number_text.h"

namespace velmora::calculator {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trim(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<double> parse(std::string_view text)
{
    text = trim(text);
    if (text.empty() || commaAmbiguity(text))
        return std::nullopt;
    std::string s(text);
    for (char& c : s) {
        if (c == ',')
            c = '.';
    }

    // Check the grammar first: from_chars alone would take "inf", "nan" and hex forms.
    std::size_t i = 0;
    const bool negative = s[i] == '-';
    if (s[i] == '+' || s[i] == '-')
        ++i;
    const std::size_t mantissaStart = i;
    std::size_t intDigits = 0, fracDigits = 0;
    // Decimal exponent of the first non-zero digit, to tell an overflow from an underflow.
    long long leadExponent = 0;
    bool seenNonZero = false;
    while (i < s.size() && isDigit(s[i])) {
        if (!seenNonZero && s[i] != '0') {
            seenNonZero = true;
            leadExponent = 0;
        }
        if (seenNonZero)
            ++leadExponent;
        ++i;
        ++intDigits;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        long long position = 0;
        while (i < s.size() && isDigit(s[i])) {
            --position;
            if (!seenNonZero && s[i] != '0') {
                seenNonZero = true;
                leadExponent = position + 1;
            }
            ++i;
            ++fracDigits;
        }
    }
    if (intDigits == 0 && fracDigits == 0)
        return std::nullopt;
    long long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            expNegative = s[i++] == '-';
        std::size_t expDigits = 0;
        while (i < s.size() && isDigit(s[i])) {
            if (exponent < 1'000'000'000)
                exponent = exponent * 10 + (s[i] - '0');
            ++i;
            ++expDigits;
        }
        if (expDigits == 0)
            return std::nullopt;
        if (expNegative)
            exponent = -exponent;
    }
    if (i != s.size())
        return std::nullopt;

    double value = 0;
    const char* first = s.data() + mantissaStart;
    const char* last = s.data() + s.size();
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        value = leadExponent + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (error != std::errc() || end != last) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::string clean(double x)
{
    std::string text = fixedText(x, 4);
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    return text;
}

std::int64_t parsePieces(std::string_view text)
{
    text = trim(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-')
            return 1;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return 1;
    return value;
}

} // namespace velmora::calculator
