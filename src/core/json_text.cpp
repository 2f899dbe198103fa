#include "core/json_text.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/number_text.h"

namespace velmora {

namespace {

template <typename Integer>
void appendInteger(std::string& out, Integer value)
{
    char buffer[24];
    const auto res = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, res.ptr);
}

// Length of the well-formed UTF-8 sequence starting at s[i], or 0 when it is ill-formed.
std::size_t utf8SequenceLength(std::string_view s, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    const std::size_t left = s.size() - i;
    const auto cont = [&](std::size_t k, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
        return k < left && byte(i + k) >= lo && byte(i + k) <= hi;
    };
    if (b0 >= 0xC2 && b0 <= 0xDF)
        return cont(1) ? 2 : 0;
    if (b0 == 0xE0)
        return cont(1, 0xA0) && cont(2) ? 3 : 0;
    if (b0 == 0xED)
        return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;  // no surrogates
    if (b0 >= 0xE1 && b0 <= 0xEF)
        return cont(1) && cont(2) ? 3 : 0;
    if (b0 == 0xF0)
        return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
    if (b0 >= 0xF1 && b0 <= 0xF3)
        return cont(1) && cont(2) && cont(3) ? 4 : 0;
    if (b0 == 0xF4)
        return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
    return 0;
}

void appendString(std::string& out, std::string_view s)
{
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    std::size_t run = 0;  // start of the bytes not yet copied
    std::size_t i = 0;
    const auto flush = [&] { out.append(s.data() + run, i - run); };
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c != '"' && c != '\\' && c < 0x80) {
            ++i;
            continue;
        }
        if (c >= 0x80) {
            const std::size_t n = utf8SequenceLength(s, i);
            if (n > 0) {
                i += n;
                continue;
            }
            flush();
            out += "\xEF\xBF\xBD";
            run = ++i;
            continue;
        }
        flush();
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
        run = ++i;
    }
    flush();
    out += '"';
}

[[noreturn]] void wrongKind(const Json& value, std::string_view key, std::string_view expected)
{
    json::throwWrongKind(key, expected, value.type_name());
}

} // namespace

void appendJsonString(std::string& out, std::string_view text)
{
    appendString(out, text);
}

void appendJsonNumber(std::string& out, double value)
{
    out += std::isfinite(value) ? shortestText(value) : "null";
}

void appendJsonInteger(std::string& out, std::int64_t value)
{
    appendInteger(out, value);
}

void appendCompactJson(std::string& out, const Json& value)
{
    switch (value.type()) {
    case Json::value_t::object: {
        out += '{';
        bool first = true;
        for (const auto& [key, member] : value.items()) {
            if (!first)
                out += ',';
            first = false;
            appendString(out, key);
            out += ':';
            appendCompactJson(out, member);
        }
        out += '}';
        return;
    }
    case Json::value_t::array: {
        out += '[';
        bool first = true;
        for (const Json& element : value) {
            if (!first)
                out += ',';
            first = false;
            appendCompactJson(out, element);
        }
        out += ']';
        return;
    }
    case Json::value_t::string:
        appendString(out, value.get_ref<const Json::string_t&>());
        return;
    case Json::value_t::boolean:
        out += value.get<bool>() ? "true" : "false";
        return;
    case Json::value_t::number_integer:
        appendInteger(out, value.get<std::int64_t>());
        return;
    case Json::value_t::number_unsigned:
        appendInteger(out, value.get<std::uint64_t>());
        return;
    case Json::value_t::number_float:
        appendJsonNumber(out, value.get<double>());
        return;
    case Json::value_t::null:
    case Json::value_t::binary:
    case Json::value_t::discarded:
        break;
    }
    out += "null";
}

void appendJsonMembers(std::string& out, const Json& object)
{
    if (!object.is_object())
        return;
    for (const auto& [key, member] : object.items()) {
        out += ',';
        appendString(out, key);
        out += ':';
        appendCompactJson(out, member);
    }
}

void requireShallowJson(std::string_view text, std::size_t limit)
{
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;  // the escaped character, a quote included, does not end the string
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                throw Json::parse_error::create(
                    101, i + 1, "nested deeper than " + std::to_string(limit) + " levels", nullptr);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
}

Json parseJson(std::string_view text)
{
    requireShallowJson(text);
    return Json::parse(text);
}

std::string compactJson(const Json& value)
{
    std::string out;
    appendCompactJson(out, value);
    return out;
}

namespace json {

const Json* member(const Json& object, std::string_view key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

void requireObject(const Json& value, std::string_view what)
{
    if (!value.is_object())
        wrongKind(value, what, "an object");
}

std::string text(const Json& object, std::string_view key, std::string_view fallback)
{
    const Json* v = member(object, key);
    if (!v)
        return std::string(fallback);
    if (!v->is_string())
        wrongKind(*v, key, "a string");
    return v->get<std::string>();
}

double number(const Json& object, std::string_view key, double fallback)
{
    const Json* v = member(object, key);
    if (!v)
        return fallback;
    if (!v->is_number())
        wrongKind(*v, key, "a number");
    return v->get<double>();
}

std::int64_t integer(const Json& object, std::string_view key, std::int64_t fallback)
{
    const Json* v = member(object, key);
    if (!v)
        return fallback;
    if (v->is_number_unsigned())
        return integerFrom(v->get<std::uint64_t>());
    if (v->is_number_integer())
        return v->get<std::int64_t>();
    if (!v->is_number_float())
        wrongKind(*v, key, "a number");
    return integerFrom(v->get<double>(), fallback);
}

bool isWholeInteger(double value)
{
    return std::trunc(value) == value && value >= -9223372036854775808.0 && value < 9223372036854775808.0;
}

bool isWholeInteger(const Json& value)
{
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (value.is_number_float())
        return isWholeInteger(value.get<double>());
    return true;
}

std::int64_t integerFrom(double value, std::int64_t fallback)
{
    const double d = std::trunc(value);
    if (std::isnan(d))
        return fallback;
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (d >= 9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::max();
    if (d < -9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

std::int64_t integerFrom(std::uint64_t value)
{
    constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    return value > max ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(value);
}

void throwWrongKind(std::string_view key, std::string_view expected, std::string_view actual)
{
    throw Json::type_error::create(
        302, "\"" + std::string(key) + "\" must be " + std::string(expected) + ", not " + std::string(actual), nullptr);
}

bool boolean(const Json& object, std::string_view key, bool fallback)
{
    const Json* v = member(object, key);
    if (!v)
        return fallback;
    if (!v->is_boolean())
        wrongKind(*v, key, "a boolean");
    return v->get<bool>();
}

} // namespace json

} // namespace velmora
