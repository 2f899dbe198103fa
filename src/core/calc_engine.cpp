#include "core/calc_engine.h"

#include <algorithm>
#include <cmath>

// Every formula keeps the operation order it is documented with: the order fixes the last bits
// of each result, and saved results are compared against recomputed ones.

namespace velmora {

namespace {

constexpr double kPiOver4 = 0.7853981633974483;
constexpr double kMassDivisor = 1000000.0;  // mm³ · g/cm³ → kg

[[noreturn]] void fail(std::string message)
{
    throw CalcException(std::move(message));
}

// Keys built once: a lookup then costs only the map's comparisons.
const std::string kA = "A", kB = "B", kT = "T", kt = "t", kW = "W", kD = "D", kH = "H", kAF = "AF",
                  ktw = "tw", ktf = "tf";

double need(const std::map<std::string, double>& dims, const std::string& key, const char* label)
{
    const auto it = dims.find(key);
    if (it == dims.end())
        fail(std::string("Enter ") + label);
    const double value = it->second;
    if (!std::isfinite(value))
        fail(std::string(label) + " is not a valid number");
    if (!(value > 0))
        fail(std::string(label) + " must be greater than 0");
    return value;
}

double computeArea(ShapeType shape, const std::map<std::string, double>& dims)
{
    switch (shape) {
    case ShapeType::flatBar: {
        const double w = need(dims, kW, "Width (W)");
        const double t = need(dims, kT, "Thickness (T)");
        return w * t;
    }
    case ShapeType::roundBar:
    case ShapeType::rebar: {
        const double d = need(dims, kD, "Diameter (D)");
        return (kPiOver4 * d) * d;
    }
    case ShapeType::roundTube: {
        const double d = need(dims, kD, "Diameter (D)");
        const double t = need(dims, kt, "Thickness (t)");
        if (t >= d / 2)
            fail("Thickness (t) must be less than half the Diameter (D)");
        const double inner = d - 2 * t;
        return (d * d - inner * inner) * kPiOver4;
    }
    case ShapeType::squareBar: {
        const double a = need(dims, kA, "Side (A)");
        return a * a;
    }
    case ShapeType::squareTube: {
        const double a = need(dims, kA, "Side (A)");
        const double b = need(dims, kB, "Side (B)");
        const double t = need(dims, kt, "Thickness (t)");
        if (t >= std::min(a, b) / 2)
            fail("Thickness (t) must be less than half the smaller side");
        return a * b - (a - 2 * t) * (b - 2 * t);
    }
    case ShapeType::hexagon: {
        const double af = need(dims, kAF, "Across Flats (AF)");
        return (std::sqrt(3.0) / 2 * af) * af;
    }
    case ShapeType::angle: {
        const double a = need(dims, kA, "Side (A)");
        const double b = need(dims, kB, "Side (B)");
        const double t = need(dims, kt, "Thickness (t)");
        if (t >= a || t >= b)
            fail("Thickness (t) must be smaller than both sides");
        return t * ((a + b) - t);
    }
    case ShapeType::channel: {
        const double h = need(dims, kH, "Height (H)");
        const double b = need(dims, kB, "Flange (B)");
        const double t = need(dims, kt, "Thickness (t)");
        if (2 * t >= h)
            fail("Thickness (t) must be less than half the Height (H)");
        if (t >= b)
            fail("Thickness (t) must be smaller than the Flange (B)");
        return t * ((h + 2 * b) - 2 * t);
    }
    case ShapeType::beam: {
        const double h = need(dims, kH, "Height (H)");
        const double b = need(dims, kB, "Flange (B)");
        const double tw = need(dims, ktw, "Web (tw)");
        const double tf = need(dims, ktf, "Flange thk (tf)");
        if (2 * tf >= h)
            fail("Flange thk (tf) must be less than half the Height (H)");
        if (tw >= b)
            fail("Web (tw) must be smaller than the Flange (B)");
        return (2 * b) * tf + (h - 2 * tf) * tw;
    }
    case ShapeType::tBar: {
        const double w = need(dims, kW, "Width (W)");
        const double h = need(dims, kH, "Height (H)");
        const double t = need(dims, kt, "Thickness (t)");
        if (t >= w || t >= h)
            fail("Thickness (t) must be smaller than Width (W) and Height (H)");
        return t * ((w + h) - t);
    }
    case ShapeType::sheet:
        break;
    }
    fail("Sheet / Plate has no cross-section area \u2014 use calculate()");
}

} // namespace

double CalcEngine::areaMm2(ShapeType shape, const std::map<std::string, double>& dims)
{
    const double area = computeArea(shape, dims);
    if (!std::isfinite(area) || !(area > 0))
        fail("These dimensions give no material \u2014 check them");
    return area;
}

namespace {

void checkCommon(std::int64_t pieces, double density, double kgPrice)
{
    if (pieces < 1)
        fail("Pieces must be at least 1");
    if (!std::isfinite(density) || !(density > 0))
        fail("Density must be greater than 0");
    if (!std::isfinite(kgPrice) || kgPrice < 0)
        fail("Kg Price cannot be negative");
}

CalcResult finish(double kgPerPiece, std::optional<double> length, std::optional<double> area, std::int64_t pieces,
                  double kgPrice)
{
    if (!std::isfinite(kgPerPiece) || !(kgPerPiece > 0))
        fail("Could not calculate a weight \u2014 check the inputs");
    if (length && !std::isfinite(*length))
        fail("Could not calculate a length \u2014 check the inputs");

    const double count = static_cast<double>(pieces);
    CalcResult result;
    result.kgPerPiece = kgPerPiece;
    result.totalKg = kgPerPiece * count;
    result.lengthMm = length;
    result.pricePerPiece = kgPrice * kgPerPiece;
    result.totalPrice = count * result.pricePerPiece;
    result.areaMm2 = area;
    result.pieces = pieces;
    return result;
}

// A length gives the weight, or a total weight gives the length, through the area.
CalcResult fromArea(double area, CalcMode mode, std::optional<double> lengthMm, std::optional<double> weightKg,
                    std::int64_t pieces, double density, double kgPrice)
{
    const double count = static_cast<double>(pieces);
    double kgPerPiece = 0;
    std::optional<double> length;
    if (mode == CalcMode::byWeight) {
        if (!weightKg || !std::isfinite(*weightKg) || !(*weightKg > 0))
            fail("Enter a total Weight greater than 0");
        kgPerPiece = *weightKg / count;
        length = (kMassDivisor * kgPerPiece) / (density * area);
    } else {
        if (!lengthMm || !std::isfinite(*lengthMm) || !(*lengthMm > 0))
            fail("Enter a Length greater than 0");
        kgPerPiece = ((area * *lengthMm) * density) / kMassDivisor;
        length = *lengthMm;
    }
    return finish(kgPerPiece, length, area, pieces, kgPrice);
}

} // namespace

CalcResult CalcEngine::calculate(ShapeType shape, const std::map<std::string, double>& dims, CalcMode mode,
                                 std::optional<double> lengthMm, std::optional<double> weightKg,
                                 std::int64_t pieces, double density, double kgPrice)
{
    checkCommon(pieces, density, kgPrice);
    if (shape == ShapeType::sheet) {
        const double a = need(dims, kA, "Side (A)");
        const double b = need(dims, kB, "Side (B)");
        const double t = need(dims, kT, "Thickness (T)");
        return finish(((a * b) * t) * density / kMassDivisor, std::nullopt, std::nullopt, pieces, kgPrice);
    }
    return fromArea(areaMm2(shape, dims), mode, lengthMm, weightKg, pieces, density, kgPrice);
}

CalcResult CalcEngine::calculateForArea(double areaMm2, CalcMode mode, std::optional<double> lengthMm,
                                        std::optional<double> weightKg, std::int64_t pieces, double density,
                                        double kgPrice)
{
    checkCommon(pieces, density, kgPrice);
    if (!std::isfinite(areaMm2) || !(areaMm2 > 0))
        fail("The section's area must be greater than 0");
    return fromArea(areaMm2, mode, lengthMm, weightKg, pieces, density, kgPrice);
}

} // namespace velmora
