#pragma once

#include <cstdint>
#include <exception>
#include <map>
#include <optional>
#include <string>

#include "core/shape_def.h"

namespace velmora {

// The outcome of one calculation. Lengths in mm, weights in kg, area in mm².
struct CalcResult {
    double kgPerPiece = 0;
    double totalKg = 0;
    std::optional<double> lengthMm;
    double pricePerPiece = 0;
    double totalPrice = 0;
    std::optional<double> areaMm2;
    std::int64_t pieces = 1;

    bool operator==(const CalcResult&) const = default;
};

// Bad calculation input; message() is complete English shown to the user unchanged.
class CalcException : public std::exception {
public:
    explicit CalcException(std::string message) : m_message(std::move(message)) {}
    const std::string& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};

struct CalcEngine {
    CalcEngine() = delete;

    static CalcResult calculate(ShapeType shape, const std::map<std::string, double>& dims, CalcMode mode,
                                std::optional<double> lengthMm, std::optional<double> weightKg,
                                std::int64_t pieces, double density, double kgPrice);
    static double areaMm2(ShapeType shape, const std::map<std::string, double>& dims);
    // The same calculation for a known sectional area (mm²), such as a standard size's published
    // one, with the same checks of length, weight, pieces, density and price. For an area from
    // areaMm2() the result is calculate()'s, bit for bit.
    static CalcResult calculateForArea(double areaMm2, CalcMode mode, std::optional<double> lengthMm,
                                       std::optional<double> weightKg, std::int64_t pieces, double density,
                                       double kgPrice);
};

} // namespace velmora
