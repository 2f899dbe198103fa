// Job list: the file text of a 500-line list, written and read, and its CSV export.
#include <benchmark/benchmark.h>

#include "core/job_list.h"

namespace {

velmora::JobList fiveHundredLines()
{
    velmora::JobList list;
    list.name = "Hall 3 \u2014 north";
    list.note = "Deliver by Friday";
    for (int i = 0; i < 500; ++i) {
        velmora::HistoryEntry e;
        e.id = 1'700'000'000'000 + i;
        e.date = "2026-12-16T10:00:00.000";
        e.shapeId = "beam";
        e.shapeName = "Beam (I/H)";
        e.materialName = i % 3 ? "Steel" : "Stainless 304";
        e.dims = {{"H", {200, "mm"}}, {"B", {100, "mm"}}, {"tw", {5.6, "mm"}}, {"tf", {8.5, "mm"}}};
        e.length = velmora::DimValue{6.0 + i / 100.0, "m"};
        e.pieces = 1 + i % 7;
        e.kgPrice = 3.25;
        e.currency = i % 5 ? "EUR" : "USD";
        e.section = i % 2 ? "IPE 200" : "";
        e.result = velmora::CalcEngine::calculateForArea(2848, velmora::CalcMode::byLength, e.length->v * 1000,
                                                         std::nullopt, e.pieces, 7.85, e.kgPrice);
        list.lines.push_back(e);
    }
    return list;
}

void BM_EncodeJobList(benchmark::State& state)
{
    const velmora::JobList list = fiveHundredLines();
    for (auto _ : state)
        benchmark::DoNotOptimize(velmora::encodeJobList(list));
}
BENCHMARK(BM_EncodeJobList)->Unit(benchmark::kMillisecond);

void BM_DecodeJobList(benchmark::State& state)
{
    const std::string text = velmora::encodeJobList(fiveHundredLines());
    state.counters["bytes"] = static_cast<double>(text.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(velmora::decodeJobList(text));
}
BENCHMARK(BM_DecodeJobList)->Unit(benchmark::kMillisecond);

void BM_JobListCsv(benchmark::State& state)
{
    const velmora::JobList list = fiveHundredLines();
    for (auto _ : state)
        benchmark::DoNotOptimize(velmora::jobListCsv(list));
}
BENCHMARK(BM_JobListCsv)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
