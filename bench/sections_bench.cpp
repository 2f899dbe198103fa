// Standard sizes: reading the built-in tables once, and filtering all of them for one keystroke.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <string>

#include "models/section_catalogue.h"
#include "services/section_store.h"

namespace {

// Every prefix of a typed designation is one keystroke; each filters every size of the shape.
void BM_FilterPerKeystroke(benchmark::State& state)
{
    const velmora::SectionCatalogue& catalogue = velmora::builtInSections();
    const std::string typed = "rhs 120x60x4";
    std::size_t found = 0;
    for (auto _ : state) {
        for (std::size_t n = 1; n <= typed.size(); ++n)
            found += catalogue.filter(velmora::ShapeType::squareTube, typed.substr(0, n)).size();
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(typed.size()));
    state.counters["sizes"] = static_cast<double>(catalogue.sizes().size());
}
BENCHMARK(BM_FilterPerKeystroke)->Unit(benchmark::kMicrosecond);

void BM_ReadTables(benchmark::State& state)
{
    for (auto _ : state) {
        // What builtInSections() does once, without its cache.
        std::vector<std::pair<std::string, std::string>> tables;
        for (const char* family : {"ipe", "hea", "heb", "hem", "upe", "upn", "angle_equal", "angle_unequal", "shs",
                                   "rhs", "chs"}) {
            QFile file(QStringLiteral(":/sections/%1.csv").arg(QLatin1String(family)));
            if (file.open(QIODevice::ReadOnly))
                tables.emplace_back(family, file.readAll().toStdString());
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
