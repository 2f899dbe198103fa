#include <benchmark/benchmark.h>

#include "core/calc_engine.h"

using namespace velmora;

namespace {

std::map<std::string, double> sampleDims(ShapeType shape)
{
    switch (shape) {
    case ShapeType::sheet: return {{"A", 1000}, {"B", 2000}, {"T", 3}};
    case ShapeType::flatBar: return {{"W", 50}, {"T", 10}};
    case ShapeType::roundBar:
    case ShapeType::rebar: return {{"D", 20}};
    case ShapeType::roundTube: return {{"D", 60}, {"t", 4}};
    case ShapeType::squareBar: return {{"A", 40}};
    case ShapeType::squareTube: return {{"A", 60}, {"B", 40}, {"t", 3}};
    case ShapeType::hexagon: return {{"AF", 30}};
    case ShapeType::angle: return {{"A", 50}, {"B", 40}, {"t", 5}};
    case ShapeType::channel: return {{"H", 100}, {"B", 50}, {"t", 6}};
    case ShapeType::beam: return {{"H", 200}, {"B", 100}, {"tw", 5.6}, {"tf", 8.5}};
    case ShapeType::tBar: return {{"W", 50}, {"H", 40}, {"t", 5}};
    }
    return {};
}

void BM_Calculate(benchmark::State& state)
{
    const auto shape = static_cast<ShapeType>(state.range(0));
    const auto dims = sampleDims(shape);
    state.SetLabel(std::string(shapeTypeName(shape)));
    for (auto _ : state) {
        CalcResult r = CalcEngine::calculate(shape, dims, CalcMode::byLength, 6000.0, std::nullopt, 4, 7.85, 3.2);
        benchmark::DoNotOptimize(r);
    }
}

} // namespace

BENCHMARK(BM_Calculate)->DenseRange(0, 11);

BENCHMARK_MAIN();
