#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/json_depth.h"

namespace velmora {

// Objects keep their members in insertion order: the saved files depend on it.
using Json = nlohmann::ordered_json;

// Compact JSON text (no spaces, no line breaks). Floats are written by shortestText, so the text
// reads back to the same double; non-finite floats, which JSON cannot hold, are written as null.
// Strings are escaped as JSON requires and otherwise written as they are (UTF-8); ill-formed UTF-8
// is replaced by U+FFFD so that the text always parses again.
std::string compactJson(const Json& value);
void appendCompactJson(std::string& out, const Json& value);
// The members of `object` as they follow others inside an object: ,"key":value… (nothing for a
// value that is not an object). For the unknown members a record keeps.
void appendJsonMembers(std::string& out, const Json& object);
// The same forms for one string, one float and one integer.
void appendJsonString(std::string& out, std::string_view text);
void appendJsonNumber(std::string& out, double value);
void appendJsonInteger(std::string& out, std::int64_t value);

// Json::parse behind requireShallowJson: the one way to parse text from outside.
Json parseJson(std::string_view text);

// Readers shared by the records' fromJson: a missing or null member gives the fallback, a member of
// another JSON kind throws Json::type_error naming the key.
namespace json {

const Json* member(const Json& object, std::string_view key);      // nullptr: missing or null
void requireObject(const Json& value, std::string_view what);       // throws when not an object
std::string text(const Json& object, std::string_view key, std::string_view fallback);
double number(const Json& object, std::string_view key, double fallback);
// A fractional number is cut toward zero; values beyond the 64-bit range saturate.
std::int64_t integer(const Json& object, std::string_view key, std::int64_t fallback);
bool boolean(const Json& object, std::string_view key, bool fallback);
// False for a number that integer() would cut or saturate; true for any other value.
bool isWholeInteger(const Json& value);
bool isWholeInteger(double value);

// The pieces of the readers above, for code that reads JSON without building a Json value.
std::int64_t integerFrom(double value, std::int64_t fallback);  // cut toward zero, saturated; NaN: fallback
std::int64_t integerFrom(std::uint64_t value);                  // saturated
[[noreturn]] void throwWrongKind(std::string_view key, std::string_view expected, std::string_view actual);

} // namespace json

} // namespace velmora
