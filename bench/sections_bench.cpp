// Standard sizes: reading the built-in tables once, and filtering all of them for one keystroke.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <limits>
#include <string>

#include "core/sections/section_catalogue.h"
#include "services/section_store.h"

namespace {

// Every prefix of a typed designation is one keystroke; each filters every size of the shape.
// Round tubes have the most sizes (CHS and pipe); the calculator lists every match.
void BM_FilterPerKeystroke(benchmark::State& state, velmora::ShapeType shape, std::string typed)
{
    const velmora::SectionCatalogue& catalogue = velmora::builtInSections();
    std::size_t found = 0;
    for (auto _ : state) {
        for (std::size_t n = 1; n <= typed.size(); ++n)
            found += catalogue.filter(shape, typed.substr(0, n), std::numeric_limits<std::size_t>::max()).size();
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(typed.size()));
    state.counters["sizes"] = static_cast<double>(catalogue.sizes().size());
    state.counters["per_keystroke_us"] = benchmark::Counter(static_cast<double>(typed.size()),
                                                            benchmark::Counter::kIsIterationInvariantRate |
                                                                benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_FilterPerKeystroke, rhs, velmora::ShapeType::squareTube, "rhs 120x60x4")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FilterPerKeystroke, pipe, velmora::ShapeType::roundTube, "nps 2 sch 40")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FilterPerKeystroke, w, velmora::ShapeType::beam, "w8x31")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FilterPerKeystroke, flat, velmora::ShapeType::flatBar, "flat 50x10")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FilterPerKeystroke, tee, velmora::ShapeType::tBar, "t 50")->Unit(benchmark::kMicrosecond);

void BM_ReadTables(benchmark::State& state)
{
    for (auto _ : state) {
        // What builtInSections() does once, without its cache.
        std::vector<std::pair<std::string, std::string>> tables;
        for (const velmora::SectionFamily& family : velmora::sectionFamilies()) {
            QFile file(QStringLiteral(":/sections/%1.csv").arg(QString::fromStdString(family.family)));
            if (file.open(QIODevice::ReadOnly))
                tables.emplace_back(family.family, file.readAll().toStdString());
        }
        benchmark::DoNotOptimize(velmora::SectionCatalogue(tables));
    }
}
BENCHMARK(BM_ReadTables)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
