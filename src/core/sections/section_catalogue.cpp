#include "core/sections/section_catalogue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>

namespace velmora {

namespace {

constexpr double inch = 25.4;         // mm, exact
constexpr double pound = 0.45359237;  // kg, exact

std::vector<std::string_view> splitLine(std::string_view line)
{
    std::vector<std::string_view> cells;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = line.find(',', start);
        cells.push_back(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos)
            return cells;
        start = comma + 1;
    }
}

std::optional<double> number(std::string_view cell)
{
    if (cell.empty())
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    if (error != std::errc() || end != cell.data() + cell.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

[[noreturn]] void fail(std::string_view family, std::size_t line, const std::string& why)
{
    throw CatalogueError(std::string(family) + " line " + std::to_string(line) + ": " + why);
}

} // namespace

std::vector<SectionSize> parseSectionTable(std::string_view family, std::string_view text,
                                           const std::vector<std::string>& textColumns)
{
    std::vector<std::string> header;
    std::vector<SectionSize> rows;
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        start = 3;  // a byte-order mark from a spreadsheet
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        const std::vector<std::string_view> cells = splitLine(line);
        if (header.empty()) {
            for (std::string_view cell : cells)
                header.emplace_back(cell);
            if (header.size() < 2 || header[0] != "designation" || header[1] != "standard")
                fail(family, lineNumber, "the header must start with designation,standard");
            continue;
        }
        if (cells.size() != header.size())
            fail(family, lineNumber, std::to_string(cells.size()) + " cells for " + std::to_string(header.size()) + " columns");
        SectionSize row;
        row.family = family;
        row.designation = cells[0];
        row.standard = cells[1];
        if (row.designation.empty())
            fail(family, lineNumber, "no designation");
        for (std::size_t i = 2; i < cells.size(); ++i) {
            const std::string& column = header[i];
            if (std::find(textColumns.begin(), textColumns.end(), column) != textColumns.end()) {
                row.labels[column] = std::string(cells[i]);
                continue;
            }
            // A size whose table prints no area or mass (its area comes from its dimensions).
            if (cells[i].empty() && (column == "area_cm2" || column == "mass_kg_m"))
                continue;
            const std::optional<double> value = number(cells[i]);
            if (!value || !(*value > 0))
                fail(family, lineNumber, column + " is not a number greater than 0: \"" + std::string(cells[i]) + "\"");
            const std::size_t point = cells[i].find('.');
            const int decimals = point == std::string_view::npos ? 0 : static_cast<int>(cells[i].size() - point - 1);
            if (column == "area_cm2" || column == "area_in2") {
                row.areaCm2 = column == "area_in2" ? *value * inch * inch / 100 : *value;
                row.areaDecimals = decimals;
                row.imperial = row.imperial || column == "area_in2";
            } else if (column == "mass_kg_m" || column == "weight_lb_ft") {
                row.massKgPerM = column == "weight_lb_ft" ? *value * pound / (12 * inch / 1000) : *value;
                row.massDecimals = decimals;
                row.imperial = row.imperial || column == "weight_lb_ft";
            } else if (column.size() > 3 && column.ends_with("_in")) {
                const std::string name = column.substr(0, column.size() - 3);
                row.dims[name] = *value * inch;
                row.dimDecimals[name] = decimals;
                row.imperial = true;
            } else {
                row.dims[column] = *value;
                row.dimDecimals[column] = decimals;
            }
        }
        rows.push_back(std::move(row));
    }
    if (header.empty())
        fail(family, lineNumber, "no header");
    return rows;
}

const std::vector<SectionFamily>& sectionFamilies()
{
    using F = std::vector<std::pair<std::string, std::string>>;
    const F beam = {{"H", "H"}, {"B", "B"}, {"tw", "tw"}, {"tf", "tf"}};
    const F channel = {{"H", "H"}, {"B", "B"}, {"t", "tw"}};
    const F angle = {{"A", "A"}, {"B", "B"}, {"t", "t"}};
    const F hollow = {{"A", "H"}, {"B", "B"}, {"t", "t"}};
    const F tube = {{"D", "D"}, {"t", "t"}};
    const auto area = SectionWeighing::standardArea;
    const auto nominal = SectionWeighing::nominalMass;
    const auto formula = SectionWeighing::shapeFormula;
    static const std::vector<SectionFamily> families = {
        {"ipe", ShapeType::beam, "IPE (EN 10365)", beam, area},
        {"hea", ShapeType::beam, "HE A (EN 10365)", beam, area},
        {"heb", ShapeType::beam, "HE B (EN 10365)", beam, area},
        {"hem", ShapeType::beam, "HE M (EN 10365)", beam, area},
        {"w", ShapeType::beam, "W shapes (ASTM A6)", beam, nominal},
        {"upn", ShapeType::channel, "UPN (EN 10365)", channel, area},
        {"upe", ShapeType::channel, "UPE (EN 10365)", channel, area},
        {"c", ShapeType::channel, "C shapes (ASTM A6)", channel, nominal},
        {"angle_equal", ShapeType::angle, "Equal angles (EN 10056-1)", angle, area},
        {"angle_unequal", ShapeType::angle, "Unequal angles (EN 10056-1)", angle, area},
        {"tee", ShapeType::tBar, "T sections (EN 10055)", {{"W", "B"}, {"H", "H"}, {"t", "t"}}, area},
        {"shs", ShapeType::squareTube, "SHS (EN 10219-2)", hollow, area},
        {"rhs", ShapeType::squareTube, "RHS (EN 10219-2)", hollow, area},
        {"chs", ShapeType::roundTube, "CHS (EN 10219-2 / EN 10210-2)", tube, area},
        {"pipe", ShapeType::roundTube, "Pipe (ASME B36.10M / B36.19M)", tube, formula},
        {"rebar_metric", ShapeType::rebar, "Rebar (EN 10080 / BS 4449)", {{"D", "D"}}, area},
        {"rebar_din488", ShapeType::rebar, "Rebar (DIN 488 / EN 10080)", {{"D", "D"}}, area},
        {"rebar_astm", ShapeType::rebar, "Rebar (ASTM A615)", {{"D", "D"}}, nominal},
        {"round_bar", ShapeType::roundBar, "Round bar (EN 10060)", {{"D", "D"}}, formula},
        {"round_bar_stock", ShapeType::roundBar, "Round bar (stock sizes)", {{"D", "D"}}, formula},
        {"square_bar", ShapeType::squareBar, "Square bar (EN 10059)", {{"A", "A"}}, formula},
        {"hex_bar", ShapeType::hexagon, "Hexagon bar (EN 10061)", {{"AF", "AF"}}, formula},
        {"flat_bar", ShapeType::flatBar, "Flat bar (EN 10058)", {{"W", "W"}, {"T", "T"}}, formula},
        {"sheet_gauge", ShapeType::sheet, "Sheet gauges", {{"T", "T"}}, formula},
    };
    return families;
}

const SectionFamily* sectionFamily(std::string_view family)
{
    for (const SectionFamily& f : sectionFamilies()) {
        if (f.family == family)
            return &f;
    }
    return nullptr;
}

namespace {

double dim(const SectionSize& s, const char* key)
{
    const auto it = s.dims.find(key);
    if (it == s.dims.end())
        throw CatalogueError(s.designation + " has no " + key);
    return it->second;
}

// EN 10219-2's outer corner radius of a cold-formed hollow section, by wall thickness.
double outerCornerRadius(double t)
{
    return t <= 6 ? 2 * t : t <= 10 ? 2.5 * t : 3 * t;
}

// A fillet of radius r in a corner whose faces meet at theta (π/2 for a square corner) fills r²·k.
double filletFactor(double theta)
{
    return 1 / std::tan(theta / 2) - (std::numbers::pi - theta) / 2;
}

} // namespace

double teeAreaMm2(double h, double b, double t, double r1, double r2, double r3)
{
    // EN 10055: the inner flange faces slope 2 % with t at b/4 from the toe; each web face slopes 2 %
    // (1:25 across the web) with s = t at h/2. Half the sharp outline, x from the web's centre line and
    // y down from the flange's top face, then the root fillets, the flange toes and the web's two toes.
    constexpr double slope = 0.02;
    const double s = t;
    const double toe = t - slope * b / 4;    // flange end
    const double tip = s / 2 - slope * h / 2;  // half the web at its end
    const double xc = (s / 2 + slope * (h / 2 - t - slope * b / 4)) / (1 - slope * slope);  // web face meets flange
    const double yc = t + slope * (b / 4 - xc);
    const double half = (b / 2 - xc) * (yc + toe) / 2 + xc * yc + (h - yc) * (xc + tip) / 2;
    const double alpha = std::atan(slope);
    constexpr double square = std::numbers::pi / 2;
    return 2 * half + 2 * filletFactor(square + 2 * alpha) * r1 * r1 - 2 * filletFactor(square + alpha) * r2 * r2 -
           2 * filletFactor(square + alpha) * r3 * r3;
}

std::vector<std::string> sectionTextColumns(std::string_view family)
{
    if (family == "pipe")
        return {"NPS", "schedule"};
    if (family == "tee")
        return {"area_from"};
    return {};
}

bool areaFromDimensions(const SectionSize& size)
{
    const auto it = size.labels.find("area_from");
    return it != size.labels.end() && it->second == "dimensions";
}

std::optional<double> standardAreaMm2(const SectionSize& s)
{
    constexpr double pi = std::numbers::pi;
    const std::string& f = s.family;
    try {
        if (f == "ipe" || f == "hea" || f == "heb" || f == "hem") {
            const double h = dim(s, "H"), b = dim(s, "B"), tw = dim(s, "tw"), tf = dim(s, "tf"), r = dim(s, "r");
            return 2 * b * tf + (h - 2 * tf) * tw + (4 - pi) * r * r;
        }
        if (f == "upe") {
            const double h = dim(s, "H"), b = dim(s, "B"), tw = dim(s, "tw"), tf = dim(s, "tf"), r = dim(s, "r");
            return 2 * b * tf + (h - 2 * tf) * tw + (2 - pi / 2) * r * r;
        }
        if (f == "upn") {
            // Taper flanges: 8 % up to UPN 300 with tf at B/2 from the back of the web, 5 % above with
            // tf at the middle of the outstand; fillets and toe roundings sit in corners of 90° + the slope.
            const double h = dim(s, "H"), b = dim(s, "B"), tw = dim(s, "tw"), tf = dim(s, "tf"), r1 = dim(s, "r1"),
                         r2 = dim(s, "r2");
            const bool steep = h <= 300;
            const double slope = steep ? 0.08 : 0.05;
            const double tm = steep ? tf - slope * tw / 2 : tf;
            const double theta = pi / 2 + std::atan(slope);
            const double k = 1 / std::tan(theta / 2) - (pi - theta) / 2;
            return h * tw + 2 * (b - tw) * tm + 2 * k * (r1 * r1 - r2 * r2);
        }
        if (f == "angle_equal" || f == "angle_unequal") {
            const double a = dim(s, "A"), b = dim(s, "B"), t = dim(s, "t"), r1 = dim(s, "r1"), r2 = dim(s, "r2");
            return t * (a + b - t) + (1 - pi / 4) * (r1 * r1 - 2 * r2 * r2);
        }
        if (f == "shs" || f == "rhs") {
            const double h = dim(s, "H"), b = dim(s, "B"), t = dim(s, "t");
            const double ro = outerCornerRadius(t), ri = ro - t;
            return 2 * t * (b + h - 2 * t) - (4 - pi) * (ro * ro - ri * ri);
        }
        if (f == "chs")
            return pi * (dim(s, "D") - dim(s, "t")) * dim(s, "t");
        if (f == "tee")
            return teeAreaMm2(dim(s, "H"), dim(s, "B"), dim(s, "t"), dim(s, "r1"), dim(s, "r2"), dim(s, "r3"));
        if (f == "rebar_metric" || f == "rebar_din488")
            return pi * dim(s, "D") * dim(s, "D") / 4;
    } catch (const CatalogueError&) {
        return std::nullopt;  // a table without the formula's dimensions
    }
    return std::nullopt;
}

std::optional<double> weighingAreaMm2(const SectionSize& size)
{
    const SectionFamily* family = sectionFamily(size.family);
    if (!family)
        return std::nullopt;
    switch (family->weighing) {
    case SectionWeighing::standardArea: {
        std::optional<double> area = standardAreaMm2(size);
        if (!area)
            return size.areaCm2 ? std::optional<double>(*size.areaCm2 * 100) : std::nullopt;
        // Some tables print the mass of their rounded area (UPN 80: 11.0 cm², 8.64 kg/m, where its
        // dimensions give 11.02 cm² and 8.65 kg/m). The catalogue is what a quote is checked against,
        // so the area is held within what both printed figures allow: it then weighs the printed mass.
        double low = 0, high = std::numeric_limits<double>::infinity();
        const auto allow = [&](double figureMm2, int decimals, double perMm2) {
            const double half = 0.5 * std::pow(10.0, -decimals) / perMm2;
            low = std::max(low, figureMm2 - half);
            high = std::min(high, figureMm2 + half);
        };
        if (size.areaCm2)
            allow(*size.areaCm2 * 100, size.areaDecimals, 0.01);
        if (size.massKgPerM)
            allow(*size.massKgPerM / 0.00785, size.massDecimals, 0.00785);
        if (low < high && (*area <= low || *area >= high)) {
            const double hair = (high - low) * 0.01;  // off the rounding's edge
            area = std::clamp(*area, low + hair, high - hair);
        }
        return area;
    }
    case SectionWeighing::nominalMass:
        if (size.massKgPerM)
            return *size.massKgPerM / 7850 * 1e6;
        return std::nullopt;
    case SectionWeighing::shapeFormula:
        return std::nullopt;
    }
    return std::nullopt;
}

namespace {

struct GaugeMetal {
    std::string_view word;      // the designation's first word
    std::string_view material;  // the built-in material
    std::string_view group;
};
constexpr GaugeMetal gaugeMetals[] = {
    {"Steel", "Steel", "Steel gauges (Manufacturers' Standard)"},
    {"Galvanized", "Galvanized (GI)", "Galvanized steel gauges"},
    {"Aluminium", "Aluminium", "Aluminium gauges (Brown & Sharpe)"},
};

const GaugeMetal* gaugeMetal(const SectionSize& size)
{
    if (size.family != "sheet_gauge")
        return nullptr;
    const std::string_view word = std::string_view(size.designation).substr(0, size.designation.find(' '));
    for (const GaugeMetal& metal : gaugeMetals) {
        if (metal.word == word)
            return &metal;
    }
    return nullptr;
}

} // namespace

std::string sectionGroup(const SectionSize& size)
{
    if (const GaugeMetal* metal = gaugeMetal(size))
        return std::string(metal->group);
    const SectionFamily* family = sectionFamily(size.family);
    return family ? family->group : std::string();
}

std::string sectionMaterial(const SectionSize& size)
{
    const GaugeMetal* metal = gaugeMetal(size);
    return metal ? std::string(metal->material) : std::string();
}

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// "12.50" as 12.5, "06" as 6, "1/8" as 0.125: one text per number.
std::string numberText(double value)
{
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

} // namespace

std::vector<std::string> sectionTokens(std::string_view text)
{
    struct Token {
        std::string text;
        bool number = false;
        bool fraction = false;     // a/b
        bool whole = false;        // digits only
        char before = 0;           // the separator in front of it (0: none)
    };
    std::vector<Token> tokens;
    char separator = 0;
    bool inWord = false;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        const bool times = text.substr(i, 2) == "\xC3\x97" || c == '*';
        if (times || c == ' ' || c == '\t' || c == '-' || c == ',' || c == '(' || c == ')' || c == '.' || c == '/') {
            separator = times ? 'x' : c == '\t' ? ' ' : c;
            inWord = false;
            i += text.substr(i, 2) == "\xC3\x97" ? 2 : 1;
            continue;
        }
        if (isDigit(c)) {
            std::size_t j = i;
            while (j < text.size() && isDigit(text[j]))
                ++j;
            Token t;
            t.number = true;
            t.before = separator;
            double value = 0;
            std::from_chars(text.data() + i, text.data() + j, value);
            t.whole = true;
            if (j + 1 < text.size() && text[j] == '.' && isDigit(text[j + 1])) {
                std::size_t k = j + 1;
                while (k < text.size() && isDigit(text[k]))
                    ++k;
                std::from_chars(text.data() + i, text.data() + k, value);
                t.whole = false;
                j = k;
            } else if (j + 1 < text.size() && text[j] == '/' && isDigit(text[j + 1])) {
                std::size_t k = j + 1;
                while (k < text.size() && isDigit(text[k]))
                    ++k;
                double denominator = 0;
                std::from_chars(text.data() + j + 1, text.data() + k, denominator);
                if (denominator > 0) {
                    value /= denominator;
                    t.fraction = true;
                    t.whole = false;
                    j = k;
                }
            }
            t.text = numberText(value);
            tokens.push_back(std::move(t));
            separator = 0;
            inWord = false;
            i = j;
            continue;
        }
        // Anything else belongs to a word: letters in lower case, "Ø" and "#" as they are.
        std::string piece;
        if (text.substr(i, 2) == "\xC3\xB8") {
            piece = "\xC3\x98";  // ø as Ø
            i += 2;
        } else {
            piece = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
            ++i;
        }
        // Words that only a space parts are one: "HE A" is "hea".
        if (!inWord && !tokens.empty() && !tokens.back().number && (separator == ' ' || separator == 0)) {
            tokens.back().text += piece;
        } else if (inWord) {
            tokens.back().text += piece;
        } else {
            Token t;
            t.text = piece;
            t.before = separator;
            tokens.push_back(std::move(t));
        }
        inWord = true;
        separator = 0;
    }

    std::vector<Token> out;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        Token& t = tokens[i];
        // x between numbers, or after one at the end of what was typed, is the multiplication sign.
        if (!t.number && t.text == "x" && !out.empty() && out.back().number
            && (i + 1 == tokens.size() || tokens[i + 1].number))
            continue;
        // A whole number, a space or a hyphen and a fraction: "1 1/2" and "1-1/2" are 1.5.
        if (t.fraction && (t.before == ' ' || t.before == '-') && !out.empty() && out.back().number && out.back().whole) {
            double whole = 0, part = 0;
            std::from_chars(out.back().text.data(), out.back().text.data() + out.back().text.size(), whole);
            std::from_chars(t.text.data(), t.text.data() + t.text.size(), part);
            out.back().text = numberText(whole + part);
            out.back().whole = false;
            continue;
        }
        out.push_back(std::move(t));
    }
    // EN 10365 also writes HEA 200 as "HE 200 A".
    std::vector<std::string> words;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i].text == "he" && i + 2 < out.size() && out[i + 1].number && !out[i + 2].number
            && (out[i + 2].text == "a" || out[i + 2].text == "b" || out[i + 2].text == "m" || out[i + 2].text == "aa")) {
            words.push_back("he" + out[i + 2].text);
            words.push_back(out[i + 1].text);
            i += 2;
            continue;
        }
        words.push_back(out[i].text);
    }
    return words;
}

std::string sectionKey(std::string_view text)
{
    std::string key;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == ' ' || c == '\t')
            continue;
        if (text.substr(i, 2) == "\xC3\x97") {  // × reads as x
            key += 'x';
            ++i;
            continue;
        }
        if (c == '*') {
            key += 'x';
            continue;
        }
        key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
    }
    return key;
}

SectionCatalogue::SectionCatalogue(const std::vector<std::pair<std::string, std::string>>& tables)
{
    for (const SectionFamily& family : sectionFamilies()) {
        for (const auto& [name, text] : tables) {
            if (name != family.family)
                continue;
            for (SectionSize& size : parseSectionTable(name, text, sectionTextColumns(name))) {
                m_keys.push_back(sectionKey(size.designation));
                m_tokens.push_back(sectionTokens(size.designation));
                m_shapes.push_back(family.shape);
                m_sizes.push_back(std::move(size));
            }
        }
    }
    for (const auto& [name, text] : tables) {
        if (!sectionFamily(name))
            throw CatalogueError("no family named " + name);
    }
}

const SectionSize* SectionCatalogue::find(std::string_view designation) const
{
    for (const SectionSize& size : m_sizes) {
        if (size.designation == designation)
            return &size;
    }
    return nullptr;
}

namespace {

using Match = SectionCatalogue::Match;

// Every typed word, in order, on a word of the designation that `fits` it.
template <typename Fits>
bool inOrder(const std::vector<std::string>& typed, const std::vector<std::string>& words, Fits fits)
{
    std::size_t at = 0;
    for (const std::string& t : typed) {
        while (at < words.size() && !fits(t, words[at]))
            ++at;
        if (at == words.size())
            return false;
        ++at;
    }
    return true;
}

Match rank(const std::vector<std::string>& typed, const std::string& typedKey,
           const std::vector<std::string>& words, const std::string& key)
{
    if (typedKey.empty())
        return Match::words;
    if (!typed.empty()) {
        if (typed == words)
            return Match::exact;
        if (inOrder(typed, words, [](const std::string& t, const std::string& w) { return t == w; }))
            return Match::words;
        if (inOrder(typed, words, [](const std::string& t, const std::string& w) { return w.starts_with(t); }))
            return Match::prefixes;
    }
    return key.find(typedKey) != std::string::npos ? Match::substring : Match::none;
}

} // namespace

SectionCatalogue::Match SectionCatalogue::match(std::string_view typed, std::string_view designation)
{
    return rank(sectionTokens(typed), sectionKey(typed), sectionTokens(designation), sectionKey(designation));
}

std::vector<const SectionSize*> SectionCatalogue::filter(ShapeType shape, std::string_view typed, std::size_t limit) const
{
    const std::string typedKey = sectionKey(typed);
    const std::vector<std::string> typedWords = sectionTokens(typed);
    std::vector<std::pair<Match, std::size_t>> found;
    for (std::size_t i = 0; i < m_sizes.size(); ++i) {
        if (m_shapes[i] != shape)
            continue;
        const Match m = rank(typedWords, typedKey, m_tokens[i], m_keys[i]);
        if (m != Match::none)
            found.emplace_back(m, i);
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const SectionSize*> out;
    for (std::size_t k = 0; k < found.size() && out.size() < limit; ++k)
        out.push_back(&m_sizes[found[k].second]);
    return out;
}

std::map<std::string, double> SectionCatalogue::shapeDims(const SectionSize& size)
{
    std::map<std::string, double> dims;
    if (const SectionFamily* family = sectionFamily(size.family)) {
        for (const auto& [field, column] : family->fields) {
            const auto it = size.dims.find(column);
            if (it != size.dims.end())
                dims[field] = it->second;
        }
    }
    return dims;
}

std::vector<std::pair<std::string, double>> SectionCatalogue::extraDims(const SectionSize& size)
{
    std::vector<std::pair<std::string, double>> extra;
    const SectionFamily* family = sectionFamily(size.family);
    for (const auto& [name, value] : size.dims) {
        const std::string& column = name;  // clang cannot capture a structured binding
        const bool used = family && std::any_of(family->fields.begin(), family->fields.end(),
                                                [&](const auto& f) { return f.second == column; });
        if (!used)
            extra.emplace_back(column, value);
    }
    return extra;
}

} // namespace velmora
