#include "core/history/history_file.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <stdexcept>
#include <unordered_map>
#include <nlohmann/json.hpp>

#include "core/number_text.h"

namespace velmora {

namespace {

void appendDimValue(std::string& out, const DimValue& dim)
{
    out += "{\"v\":";
    appendJsonNumber(out, dim.v);
    out += ",\"u\":";
    appendJsonString(out, dim.u);
    out += '}';
}

void appendOptionalNumber(std::string& out, const std::optional<double>& value)
{
    if (value)
        appendJsonNumber(out, *value);
    else
        out += "null";
}

// The text of compactJson(entry.toJson()), written without building the Json value.
void appendEntry(std::string& out, const HistoryEntry& e)
{
    out += "{\"id\":";
    appendJsonInteger(out, e.id);
    out += ",\"date\":";
    appendJsonString(out, e.date);
    out += ",\"shapeId\":";
    appendJsonString(out, e.shapeId);
    out += ",\"shapeName\":";
    appendJsonString(out, e.shapeName);
    out += ",\"materialName\":";
    appendJsonString(out, e.materialName);
    out += ",\"density\":";
    appendJsonNumber(out, e.density);
    out += ",\"dims\":{";
    bool first = true;
    for (const auto& [key, dim] : e.dims) {
        if (!first)
            out += ',';
        first = false;
        appendJsonString(out, key);
        out += ':';
        appendDimValue(out, dim);
    }
    out += "},\"mode\":";
    appendJsonString(out, e.mode);
    out += ",\"length\":";
    if (e.length)
        appendDimValue(out, *e.length);
    else
        out += "null";
    out += ",\"weightKg\":";
    appendOptionalNumber(out, e.weightKg);
    out += ",\"pieces\":";
    appendJsonInteger(out, e.pieces);
    out += ",\"kgPrice\":";
    appendJsonNumber(out, e.kgPrice);
    out += ",\"currency\":";
    appendJsonString(out, e.currency);
    if (!e.section.empty()) {
        out += ",\"section\":";
        appendJsonString(out, e.section);
    }
    if (!e.weightUnit.empty()) {
        out += ",\"weightUnit\":";
        appendJsonString(out, e.weightUnit);
    }
    const CalcResult& r = e.result;
    out += ",\"result\":{\"kgPerPiece\":";
    appendJsonNumber(out, r.kgPerPiece);
    out += ",\"totalKg\":";
    appendJsonNumber(out, r.totalKg);
    out += ",\"lengthMm\":";
    appendOptionalNumber(out, r.lengthMm);
    out += ",\"pricePerPiece\":";
    appendJsonNumber(out, r.pricePerPiece);
    out += ",\"totalPrice\":";
    appendJsonNumber(out, r.totalPrice);
    out += ",\"areaMm2\":";
    appendOptionalNumber(out, r.areaMm2);
    out += ",\"pieces\":";
    appendJsonInteger(out, r.pieces);
    out += '}';
    appendJsonMembers(out, e.extra);
    out += '}';
}

// Reads the history array straight into records, without building Json values: the same rules as
// HistoryEntry::fromJson (defaults for missing or null members, fractions cut from integers,
// Json::type_error for a value of the wrong kind, the last of repeated keys wins), several times
// faster on a large file.
class HistoryReader final : public nlohmann::json_sax<Json> {
public:
    std::vector<HistoryEntry> entries;
    std::exception_ptr error;  // a Json::parse_error, Json::out_of_range or Json::type_error

    ReadTally* tally = nullptr;  // counts what the records cannot keep, when given

    bool null() override { return m_capture ? capture(Json(nullptr)) : scalar(Kind::null); }
    bool boolean(bool v) override
    {
        m_bool = v;
        return m_capture ? capture(Json(v)) : scalar(Kind::boolean);
    }
    bool number_integer(number_integer_t v) override
    {
        if (m_capture)
            return capture(Json(v));
        m_raw = Json::value_t::number_integer;
        m_rawInteger = v;
        m_whole = true;
        return number(static_cast<double>(v), v);
    }
    bool number_unsigned(number_unsigned_t v) override
    {
        if (m_capture)
            return capture(Json(v));
        m_raw = Json::value_t::number_unsigned;
        m_rawUnsigned = v;
        m_whole = v <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        return number(static_cast<double>(v), json::integerFrom(static_cast<std::uint64_t>(v)));
    }
    bool number_float(number_float_t v, const string_t&) override
    {
        if (m_capture)
            return capture(Json(v));
        m_raw = Json::value_t::number_float;
        m_whole = json::isWholeInteger(v);
        return number(v, std::nullopt);
    }
    bool string(string_t& v) override
    {
        if (m_capture)
            return capture(Json(std::move(v)));
        m_text = &v;
        return scalar(Kind::string);
    }
    bool binary(binary_t&) override { return scalar(Kind::binary); }
    bool start_object(std::size_t) override { return m_capture ? captureContainer(Json::object()) : container(true); }
    bool start_array(std::size_t) override { return m_capture ? captureContainer(Json::array()) : container(false); }
    bool end_object() override { return m_capture ? captureEnd() : end(); }
    bool end_array() override { return m_capture ? captureEnd() : end(); }
    bool key(string_t& k) override
    {
        if (m_capture)
            m_capture->key = k;
        else if (m_skip == 0)
            m_key = k;
        return true;
    }
    // Not only parse errors arrive here: a number beyond the double range is an out_of_range.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override
    {
        if (const auto* parse = dynamic_cast<const Json::parse_error*>(&e))
            error = std::make_exception_ptr(*parse);
        else if (const auto* range = dynamic_cast<const Json::out_of_range*>(&e))
            error = std::make_exception_ptr(*range);
        else
            error = std::make_exception_ptr(std::runtime_error(e.what()));
        return false;
    }

private:
    // A member of a record this version does not know, built as the parsed Json would hold it so
    // that it is written back unchanged.
    struct Capture {
        std::string member;        // its name in the record
        Json value;
        std::vector<Json*> open;   // the arrays and objects not yet ended, innermost last
        std::string key;           // the key of the next value in the innermost object
    };

    // The current scalar as a Json value.
    Json scalarJson(bool isNull) const
    {
        if (isNull)
            return Json(nullptr);
        switch (m_scalarKind) {
        case Kind::boolean: return Json(m_bool);
        case Kind::string: return Json(*m_text);
        case Kind::number:
            if (m_raw == Json::value_t::number_integer)
                return Json(m_rawInteger);
            if (m_raw == Json::value_t::number_unsigned)
                return Json(m_rawUnsigned);
            return Json(m_number);
        default: return Json(nullptr);
        }
    }

    void setExtra(const std::string& member, Json value)
    {
        Json& extra = entry().extra;
        if (!extra.is_object())
            extra = Json::object();
        extra[member] = std::move(value);
    }

    // Puts a value into the innermost open container of the capture.
    Json& captureAdd(Json value)
    {
        Json& into = *m_capture->open.back();
        if (into.is_array()) {
            into.push_back(std::move(value));
            return into.back();
        }
        Json& slot = into[m_capture->key];
        slot = std::move(value);
        return slot;
    }
    bool capture(Json value)
    {
        captureAdd(std::move(value));
        return true;
    }
    bool captureContainer(Json empty)
    {
        m_capture->open.push_back(&captureAdd(std::move(empty)));
        return true;
    }
    bool captureEnd()
    {
        m_capture->open.pop_back();
        if (m_capture->open.empty()) {
            setExtra(m_capture->member, std::move(m_capture->value));
            m_capture.reset();
        }
        return true;
    }
    void startCapture(Json empty)
    {
        m_capture.emplace();
        m_capture->member = m_key;
        m_capture->value = std::move(empty);
        m_capture->open.push_back(&m_capture->value);
    }

    void note(void (*what)(ReadTally&))
    {
        if (tally)
            what(*tally);
    }
    static void notAnObject(ReadTally& t) { t.add("an entry that is not an object", "entries that are not objects"); }

    enum class Kind { null, boolean, number, string, binary, object, array };
    enum class Frame { list, record, dims, dim, length, result };
    // A value of the wrong kind fails its record only if no later value of the same key replaces
    // it, as in a parsed Json object; so the failure waits until its object ends.
    struct Pending {
        std::string key;
        std::exception_ptr error;
    };
    struct Level {
        Frame frame;
        std::string key;  // the key this object is the value of
        std::vector<Pending> pending;
    };

    static const char* kindName(Kind kind)
    {
        switch (kind) {
        case Kind::null: return "null";
        case Kind::boolean: return "boolean";
        case Kind::number: return "number";
        case Kind::string: return "string";
        case Kind::binary: return "binary";
        case Kind::object: return "object";
        case Kind::array: return "array";
        }
        return "null";
    }

    bool fail(std::string_view key, std::string_view expected, Kind actual)
    {
        try {
            json::throwWrongKind(key, expected, kindName(actual));
        } catch (const Json::type_error&) {
            setPending(m_levels.back(), m_key, std::current_exception());
        }
        if (actual == Kind::object || actual == Kind::array)
            m_skip = 1;
        return true;
    }

    static void setPending(Level& level, const std::string& key, std::exception_ptr e)
    {
        for (Pending& p : level.pending) {
            if (p.key == key) {
                p.error = std::move(e);
                return;
            }
        }
        level.pending.push_back({key, std::move(e)});
    }

    // A value of the right kind for the current key: an earlier wrong one no longer counts.
    bool replaced()
    {
        auto& pending = m_levels.back().pending;
        if (!pending.empty())
            std::erase_if(pending, [&](const Pending& p) { return p.key == m_key; });
        return true;
    }

    bool notAnArray(Kind kind)
    {
        error = std::make_exception_ptr(
            Json::type_error::create(302, std::string("the history must be an array, not ") + kindName(kind), nullptr));
        return false;
    }

    HistoryEntry& entry() { return entries.back(); }
    DimValue& dimValue() { return frame() == Frame::length ? *entry().length : entry().dims[m_dim].second; }
    Frame frame() const { return m_levels.back().frame; }

    bool number(double value, std::optional<std::int64_t> integer)
    {
        m_number = value;
        m_integer = integer;
        return scalar(Kind::number);
    }

    // Field setters: each takes the current value or, for null, the field's default.
    bool setText(std::string& field, Kind kind, const char* fallback)
    {
        if (kind == Kind::null)
            field = fallback;
        else if (kind == Kind::string)
            field = *m_text;
        else
            return fail(m_key, "a string", kind);
        return replaced();
    }
    bool setNumber(double& field, Kind kind, double fallback)
    {
        if (kind == Kind::null)
            field = fallback;
        else if (kind == Kind::number)
            field = m_number;
        else
            return fail(m_key, "a number", kind);
        return replaced();
    }
    bool setNumber(std::optional<double>& field, Kind kind)
    {
        if (kind == Kind::null)
            field.reset();
        else if (kind == Kind::number)
            field = m_number;
        else
            return fail(m_key, "a number", kind);
        return replaced();
    }
    bool setInteger(std::int64_t& field, Kind kind, std::int64_t fallback)
    {
        if (kind == Kind::null)
            field = fallback;
        else if (kind == Kind::number) {
            field = m_integer ? *m_integer : json::integerFrom(m_number, fallback);
            if (!m_whole)
                note(recordNotes::notWhole);
        } else
            return fail(m_key, "a number", kind);
        return replaced();
    }

    // A value that is not an object or array, or the start of one (kind object or array) that
    // the caller has not taken.
    bool value(Kind kind)
    {
        switch (frame()) {
        case Frame::list:
            note(notAnObject);  // only objects are records
            return true;
        case Frame::record: {
            HistoryEntry& e = entry();
            const std::string& k = m_key;
            if (k == "id") return setInteger(e.id, kind, 0);
            if (k == "date") return setText(e.date, kind, "");
            if (k == "shapeId") return setText(e.shapeId, kind, "");
            if (k == "shapeName") return setText(e.shapeName, kind, "");
            if (k == "materialName") return setText(e.materialName, kind, "");
            if (k == "density") return setNumber(e.density, kind, 7.85);
            if (k == "mode") return setText(e.mode, kind, "byLength");
            if (k == "weightKg") return setNumber(e.weightKg, kind);
            if (k == "pieces") return setInteger(e.pieces, kind, 1);
            if (k == "kgPrice") return setNumber(e.kgPrice, kind, 0);
            if (k == "currency") return setText(e.currency, kind, "SAR");
            if (k == "section") return setText(e.section, kind, "");
            if (k == "weightUnit") return setText(e.weightUnit, kind, "");
            if (k == "dims" || k == "length" || k == "result") {
                if (kind != Kind::null)
                    return fail(k, "an object", kind);
                if (k == "dims")
                    e.dims.clear();
                else if (k == "length")
                    e.length.reset();
                else
                    e.result = CalcResult{};
                return replaced();
            }
            return keepUnknown(kind);
        }
        case Frame::dims:
            dimSlot();  // keeps the key's place for a later value of the right kind
            return fail(m_key, "an object", kind);
        case Frame::dim:
        case Frame::length: {
            DimValue& d = dimValue();
            if (m_key == "v") return setNumber(d.v, kind, 0);
            if (m_key == "u") return setText(d.u, kind, "mm");
            note(recordNotes::unknownInside);
            return skipUnknown(kind);
        }
        case Frame::result: {
            CalcResult& r = entry().result;
            const std::string& k = m_key;
            if (k == "kgPerPiece") return setNumber(r.kgPerPiece, kind, 0);
            if (k == "totalKg") return setNumber(r.totalKg, kind, 0);
            if (k == "lengthMm") return setNumber(r.lengthMm, kind);
            if (k == "pricePerPiece") return setNumber(r.pricePerPiece, kind, 0);
            if (k == "totalPrice") return setNumber(r.totalPrice, kind, 0);
            if (k == "areaMm2") return setNumber(r.areaMm2, kind);
            if (k == "pieces") return setInteger(r.pieces, kind, 1);
            note(recordNotes::unknownInside);
            return skipUnknown(kind);
        }
        }
        return true;
    }

    // A member of the record this version does not know: kept as it is.
    bool keepUnknown(Kind kind)
    {
        if (kind == Kind::object || kind == Kind::array)
            startCapture(kind == Kind::object ? Json::object() : Json::array());
        else
            setExtra(m_key, scalarJson(kind == Kind::null));
        return true;
    }

    bool skipUnknown(Kind kind)
    {
        if (kind == Kind::object || kind == Kind::array)
            m_skip = 1;
        return true;
    }

    bool scalar(Kind kind)
    {
        if (m_skip > 0)
            return true;
        if (m_levels.empty())
            return notAnArray(kind);
        m_scalarKind = kind;
        return value(kind);
    }

    // The dimension of the current key: a repeated key keeps the first one's place, as in a Json
    // object. The index keeps this linear in the number of keys.
    DimValue& dimSlot()
    {
        auto& dims = entry().dims;
        const auto [it, added] = m_dimIndex.try_emplace(m_key, dims.size());
        if (added)
            dims.emplace_back(m_key, DimValue{});
        else
            dims[it->second].second = DimValue{};
        m_dim = it->second;
        return dims[m_dim].second;
    }

    void push(Frame frame) { m_levels.push_back({frame, m_key, {}}); }

    bool container(bool isObject)
    {
        const Kind kind = isObject ? Kind::object : Kind::array;
        if (m_skip > 0) {
            ++m_skip;
            return true;
        }
        if (m_levels.empty()) {
            if (isObject)
                return notAnArray(kind);
            push(Frame::list);
            return true;
        }
        if (isObject) {
            switch (frame()) {
            case Frame::list:
                entries.emplace_back();
                push(Frame::record);
                return true;
            case Frame::record:
                if (m_key == "dims") {
                    entry().dims.clear();
                    m_dimIndex.clear();
                    replaced();
                    push(Frame::dims);
                    return true;
                }
                if (m_key == "length") {
                    entry().length = DimValue{};
                    replaced();
                    push(Frame::length);
                    return true;
                }
                if (m_key == "result") {
                    entry().result = CalcResult{};
                    replaced();
                    push(Frame::result);
                    return true;
                }
                break;
            case Frame::dims:
                dimSlot();
                replaced();
                push(Frame::dim);
                return true;
            default:
                break;
            }
        } else if (frame() == Frame::list) {
            m_skip = 1;  // an array inside the history is not a record
            note(notAnObject);
            return true;
        }
        return value(kind);
    }

    bool end()
    {
        if (m_skip > 0) {
            --m_skip;
            return true;
        }
        Level done = std::move(m_levels.back());
        m_levels.pop_back();
        if (done.pending.empty())
            return true;
        // A record fails now; a member object's failure becomes its key's, which a later value
        // of the same key may still replace.
        if (done.frame == Frame::record || m_levels.empty()) {
            error = done.pending.front().error;
            return false;
        }
        setPending(m_levels.back(), done.key, done.pending.front().error);
        return true;
    }

    std::vector<Level> m_levels;
    std::unordered_map<std::string, std::size_t> m_dimIndex;  // the current record's dims by key
    int m_skip = 0;  // depth inside a value that is not read
    std::string m_key;
    std::size_t m_dim = 0;
    const std::string* m_text = nullptr;
    double m_number = 0;
    std::optional<std::int64_t> m_integer;
    bool m_whole = true;  // the number fits an integer field as it is
    // The current scalar as it was written, for a member that is kept.
    Kind m_scalarKind = Kind::null;
    bool m_bool = false;
    Json::value_t m_raw = Json::value_t::number_float;
    std::int64_t m_rawInteger = 0;
    std::uint64_t m_rawUnsigned = 0;
    std::optional<Capture> m_capture;
};

} // namespace

std::string encodeHistory(const std::vector<HistoryEntry>& entries)
{
    std::string out;
    out.reserve(entries.size() * 640 + 2);
    out += '[';
    for (const HistoryEntry& entry : entries) {
        if (out.size() > 1)
            out += ',';
        appendEntry(out, entry);
    }
    out += ']';
    return out;
}

std::vector<HistoryEntry> decodeHistory(const std::string& text)
{
    return decodeHistory(text, nullptr);
}

std::vector<HistoryEntry> decodeHistory(const std::string& text, ReadReport* report)
{
    requireShallowJson(text);
    ReadTally tally;
    HistoryReader reader;
    reader.tally = report ? &tally : nullptr;
    const bool complete = Json::sax_parse(text, &reader);
    if (reader.error)
        std::rethrow_exception(reader.error);
    if (!complete)
        throw Json::type_error::create(302, "the history could not be read", nullptr);
    if (report)
        tally.addTo(*report);
    return std::move(reader.entries);
}

} // namespace velmora
