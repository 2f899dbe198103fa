#include "core/cutting/problem.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace velmora::cutting {

double costOf(const Problem& p, const std::vector<Bar>& bars, const std::vector<std::int64_t>& unplaced)
{
    double cost = 0;
    for (const Bar& bar : bars)
        cost += p.stocks[static_cast<std::size_t>(bar.stock)].cost;
    for (std::int64_t n : unplaced)
        cost += p.penalty * static_cast<double>(n);
    return cost;
}

bool anyLeft(const std::vector<std::int64_t>& demand)
{
    return std::any_of(demand.begin(), demand.end(), [](std::int64_t d) { return d > 0; });
}

int stockForNewBar(const Problem& p, const std::vector<std::int64_t>& available, std::int64_t width)
{
    int best = -1;
    for (std::size_t s = 0; s < p.stocks.size(); ++s) {
        const StockType& st = p.stocks[s];
        if (st.capacity < width || available[s] == 0)
            continue;
        if (best < 0) {
            best = static_cast<int>(s);
            continue;
        }
        const StockType& b = p.stocks[static_cast<std::size_t>(best)];
        const bool free = st.cost == 0, bestFree = b.cost == 0;
        if (free != bestFree) {
            if (free)
                best = static_cast<int>(s);
        } else if (free) {
            if (st.capacity < b.capacity)
                best = static_cast<int>(s);
        } else {
            const double ratio = st.cost / static_cast<double>(st.capacity);
            const double bestRatio = b.cost / static_cast<double>(b.capacity);
            if (ratio < bestRatio || (ratio == bestRatio && st.cost < b.cost))
                best = static_cast<int>(s);
        }
    }
    return best;
}

Solution greedyPack(const Problem& p, const std::vector<std::int64_t>& demand,
                    std::vector<std::int64_t> available, bool bestFit)
{
    const std::size_t n = p.items.size();
    Solution sol;
    sol.unplaced.assign(n, 0);
    std::vector<std::int64_t> room;
    for (int i : p.byWidth) {
        const std::int64_t w = p.items[static_cast<std::size_t>(i)].width;
        for (std::int64_t k = 0; k < demand[static_cast<std::size_t>(i)]; ++k) {
            std::size_t chosen = room.size();
            for (std::size_t b = 0; b < room.size(); ++b) {
                if (room[b] < w)
                    continue;
                if (!bestFit) {
                    chosen = b;
                    break;
                }
                if (chosen == room.size() || room[b] < room[chosen])
                    chosen = b;
            }
            if (chosen == room.size()) {
                const int s = stockForNewBar(p, available, w);
                if (s < 0) {
                    ++sol.unplaced[static_cast<std::size_t>(i)];
                    continue;
                }
                if (available[static_cast<std::size_t>(s)] > 0)
                    --available[static_cast<std::size_t>(s)];
                sol.bars.push_back({s, std::vector<std::int64_t>(n, 0)});
                room.push_back(p.stocks[static_cast<std::size_t>(s)].capacity);
            }
            room[chosen] -= w;
            ++sol.bars[chosen].count[static_cast<std::size_t>(i)];
        }
    }
    if (p.stocks.size() > 1) {
        for (std::size_t b = 0; b < sol.bars.size(); ++b) {
            Bar& bar = sol.bars[b];
            const auto own = static_cast<std::size_t>(bar.stock);
            const std::int64_t used = p.stocks[own].capacity - room[b];
            for (std::size_t s = 0; s < p.stocks.size(); ++s) {
                const StockType& st = p.stocks[s];
                const StockType& cur = p.stocks[static_cast<std::size_t>(bar.stock)];
                if (st.capacity >= used && available[s] != 0 && st.cost < cur.cost) {
                    if (available[static_cast<std::size_t>(bar.stock)] >= 0)
                        ++available[static_cast<std::size_t>(bar.stock)];
                    if (available[s] > 0)
                        --available[s];
                    bar.stock = static_cast<int>(s);
                }
            }
        }
    }
    sol.cost = costOf(p, sol.bars, sol.unplaced);
    return sol;
}

// Bounded knapsack over the capacities of all stock types at once: items split in powers of two,

} // namespace velmora::cutting
