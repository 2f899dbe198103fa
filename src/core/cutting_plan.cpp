#include "core/cutting_plan.h"

#include <ClpSimplex.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <stdexcept>

namespace velmora {
namespace {

using Clock = std::chrono::steady_clock;
constexpr double infinity = std::numeric_limits<double>::infinity();
// Lengths are whole units of 0.1 mm; wider units only when a bar would not fit the pricing table.
constexpr double unitsPerMm = 10.0;
constexpr std::int64_t maxCapacityUnits = 100000;
constexpr double maxLengthMm = 1e9;
// LP values within this of a whole number count as that number (the simplex works to about 1e-7).
constexpr double lpTolerance = 1e-6;
// Columns added per stock type and pricing round.
constexpr int columnsPerRound = 4;
// Column generation may stop this close to its bound when the LP only steers the search.
constexpr double earlyGap = 0.2;
// Pricing rounds per node of the search below the root.
constexpr int nodeRounds = 4;
// Weight of the best dual point so far in the smoothed pricing point.
constexpr double smoothing = 0.8;

// The search finishes a dive with the complete search when this few pieces are left, within so many steps.
constexpr std::int64_t finishPieces = 24;
constexpr std::uint64_t finishSteps = 20000;

// Jobs up to this many pieces that the LP leaves unproven get the complete search.
constexpr std::int64_t smallJob = 30;
// Steps the complete search may take on a small job before the LP search has its turn.
constexpr std::uint64_t quickSteps = 200000;

struct ItemType {
    double lengthMm;
    std::int64_t width;  // piece + kerf, in units
    std::int64_t demand;
};

struct StockType {
    double lengthMm;
    std::int64_t capacity;   // L - trim + kerf, in units
    std::int64_t available;  // -1: as many as needed
    double cost;
};

struct Problem {
    std::vector<ItemType> items;
    std::vector<StockType> stocks;
    std::vector<int> byWidth;  // item types, widest first
    double penalty = 0;        // cost of a piece left unplaced when stock may run out; 0: none can
    bool integralCost = true;
    bool barCount = true;      // cost is one per bar
};

// A bar of the plan: the stock type and how many pieces of each item type it holds.
struct Bar {
    int stock;
    std::vector<std::int64_t> count;
};

struct Solution {
    std::vector<Bar> bars;
    std::vector<std::int64_t> unplaced;
    double cost = infinity;
};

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

// The stock type a new bar for a piece of this width is taken from: free offcuts first (the shortest
// that holds it), then the lowest cost per unit of length.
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

// First fit or best fit decreasing on what is left; bars then move to the cheapest stock that holds them.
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
// one 0/1 table, the best value within each capacity read back for each stock type.
class Pricer {
public:
    // Best pattern for every capacity up to maxCapacity, given the values of the item types. With
    // minWeight, only patterns filling at least that much count (bars that waste little).
    void solve(const Problem& p, const std::vector<double>& value, const std::vector<std::int64_t>& demand,
               std::int64_t maxCapacity, std::int64_t minWeight)
    {
        const bool exact = minWeight > 0;
        m_split.clear();
        for (std::size_t i = 0; i < p.items.size(); ++i) {
            const std::int64_t w = p.items[i].width;
            if ((!exact && value[i] <= 1e-12) || demand[i] <= 0 || w > maxCapacity)
                continue;
            std::int64_t bound = std::min(demand[i], maxCapacity / w);
            for (std::int64_t take = 1; bound > 0; take *= 2) {
                const std::int64_t t = std::min(take, bound);
                m_split.push_back({static_cast<int>(i), t, w * t, value[i] * static_cast<double>(t)});
                bound -= t;
            }
        }
        const auto size = static_cast<std::size_t>(maxCapacity) + 1;
        m_capacity = maxCapacity;
        // Exact: best value of exactly this weight; otherwise of at most this weight.
        m_best.assign(size, exact ? -infinity : 0.0);
        m_best[0] = 0;
        m_words = size / 64 + 1;
        m_keep.assign(m_split.size() * m_words, 0);
        for (std::size_t j = 0; j < m_split.size(); ++j) {
            const Split& sp = m_split[j];
            std::uint64_t* keep = m_keep.data() + j * m_words;
            for (std::int64_t c = maxCapacity; c >= sp.weight; --c) {
                const double v = m_best[static_cast<std::size_t>(c - sp.weight)] + sp.value;
                if (v > m_best[static_cast<std::size_t>(c)] + 1e-12) {
                    m_best[static_cast<std::size_t>(c)] = v;
                    keep[static_cast<std::size_t>(c) / 64] |= std::uint64_t{1} << (c % 64);
                }
            }
        }
        m_upTo.assign(size, -infinity);
        m_at.assign(size, 0);
        for (std::size_t c = 0; c < size; ++c) {
            const double here = !exact ? m_best[c] : static_cast<std::int64_t>(c) >= minWeight ? m_best[c] : -infinity;
            if (c > 0 && m_upTo[c - 1] >= here) {
                m_upTo[c] = m_upTo[c - 1];
                m_at[c] = m_at[c - 1];
            } else {
                m_upTo[c] = here;
                m_at[c] = static_cast<std::int64_t>(c);
            }
        }
    }

    // -infinity: no pattern within this capacity (and above the minimum weight).
    double bestValue(std::int64_t capacity) const
    {
        return m_upTo[static_cast<std::size_t>(std::min(capacity, m_capacity))];
    }

    std::vector<std::int64_t> pattern(std::size_t itemCount, std::int64_t capacity) const
    {
        std::vector<std::int64_t> count(itemCount, 0);
        std::int64_t c = m_at[static_cast<std::size_t>(std::min(capacity, m_capacity))];
        for (std::size_t j = m_split.size(); j-- > 0;) {
            const std::uint64_t* keep = m_keep.data() + j * m_words;
            if (keep[static_cast<std::size_t>(c) / 64] >> (c % 64) & 1) {
                count[static_cast<std::size_t>(m_split[j].item)] += m_split[j].copies;
                c -= m_split[j].weight;
            }
        }
        return count;
    }

private:
    struct Split {
        int item;
        std::int64_t copies;
        std::int64_t weight;
        double value;
    };
    std::vector<Split> m_split;
    std::vector<double> m_best;
    std::vector<double> m_upTo;
    std::vector<std::int64_t> m_at;
    std::vector<std::uint64_t> m_keep;
    std::size_t m_words = 0;
    std::int64_t m_capacity = 0;
};

struct Column {
    int stock;  // -1: the "unplaced" column of one item type
    std::vector<std::int64_t> count;
    std::int64_t waste = 0;
};

// The Gilmore-Gomory master: a row per item type (cover its demand) and per limited stock type
// (use no more than there is); columns are cutting patterns, priced by the knapsack.
class Master {
public:
    explicit Master(const Problem& p) : m_p(p)
    {
        m_lp.setLogLevel(0);
        // Small whole coefficients: nothing to scale, and rescaling on every solve costs more than the pivots.
        m_lp.scaling(0);
        const int rows = static_cast<int>(p.items.size());
        for (std::size_t s = 0; s < p.stocks.size(); ++s) {
            if (p.stocks[s].available >= 0)
                m_stockRow.push_back(rows + static_cast<int>(m_limited++));
            else
                m_stockRow.push_back(-1);
        }
        m_lp.resize(rows + m_limited, 0);
        m_farley = p.integralCost && m_limited == 0 && p.penalty == 0 &&
                   std::all_of(p.stocks.begin(), p.stocks.end(), [](const StockType& st) { return st.cost > 0; });
        // Unplaced columns: priced at the penalty when stock may run out; with one stock length they
        // keep an LP restricted to low-waste bars feasible, at more than any plan costs.
        m_slackCost = p.penalty;
        if (p.penalty == 0 && p.barCount) {
            m_slackCost = 1;
            for (const ItemType& item : p.items)
                m_slackCost += static_cast<double>(item.demand);
        }
        if (m_slackCost > 0) {
            for (std::size_t i = 0; i < p.items.size(); ++i) {
                std::vector<std::int64_t> count(p.items.size(), 0);
                count[i] = 1;
                add({-1, std::move(count)});
            }
        }
        // One pattern per item type alone, so the first LP is feasible.
        for (std::size_t i = 0; i < p.items.size(); ++i) {
            for (std::size_t s = 0; s < p.stocks.size(); ++s) {
                if (p.stocks[s].available < 0 && p.stocks[s].capacity >= p.items[i].width) {
                    std::vector<std::int64_t> count(p.items.size(), 0);
                    count[i] = std::min(p.items[i].demand, p.stocks[s].capacity / p.items[i].width);
                    add({static_cast<int>(s), std::move(count)});
                }
            }
        }
    }

    void add(Column column)
    {
        std::vector<int> rows;
        std::vector<double> elements;
        for (std::size_t i = 0; i < column.count.size(); ++i) {
            if (column.count[i] > 0) {
                rows.push_back(static_cast<int>(i));
                elements.push_back(static_cast<double>(column.count[i]));
            }
        }
        double cost = m_slackCost;
        if (column.stock >= 0) {
            const auto s = static_cast<std::size_t>(column.stock);
            cost = m_p.stocks[s].cost;
            column.waste = m_p.stocks[s].capacity;
            for (std::size_t i = 0; i < column.count.size(); ++i)
                column.waste -= column.count[i] * m_p.items[i].width;
            if (m_stockRow[s] >= 0) {
                rows.push_back(m_stockRow[s]);
                elements.push_back(1.0);
            }
        }
        const bool open = column.stock < 0 || m_maxWaste < 0 || column.waste <= m_maxWaste;
        m_lp.addColumn(static_cast<int>(rows.size()), rows.data(), elements.data(), 0.0, open ? COIN_DBL_MAX : 0.0, cost);
        m_columns.push_back(std::move(column));
    }

    // Column generation to the LP optimum over what is left; false when time ran out or the LP failed
    // (the objective is then no bound).
    bool solve(const std::vector<std::int64_t>& demand, const std::vector<std::int64_t>& available,
               Clock::time_point deadline, const std::atomic<bool>* cancel, bool exact, std::int64_t maxWaste,
               int maxRounds = std::numeric_limits<int>::max())
    {
        const std::size_t n = m_p.items.size();
        purge();
        // Bars wasting more than maxWaste (-1: any) are closed: a better plan has none of them.
        if (maxWaste != m_maxWaste) {
            m_maxWaste = maxWaste;
            for (std::size_t j = 0; j < m_columns.size(); ++j) {
                const Column& c = m_columns[j];
                const bool open = c.stock < 0 || maxWaste < 0 || c.waste <= maxWaste;
                m_lp.setColumnUpper(static_cast<int>(j), open ? COIN_DBL_MAX : 0.0);
            }
        }
        for (std::size_t i = 0; i < n; ++i)
            m_lp.setRowBounds(static_cast<int>(i), static_cast<double>(demand[i]), COIN_DBL_MAX);
        for (std::size_t s = 0; s < m_p.stocks.size(); ++s) {
            if (m_stockRow[s] >= 0)
                m_lp.setRowBounds(m_stockRow[s], -COIN_DBL_MAX, static_cast<double>(available[s]));
        }
        // Only demands and limits changed since the last LP: its basis stays dual feasible.
        if (m_solved)
            m_lp.dual();
        else
            m_lp.primal();
        m_solved = true;
        if (m_lp.status() != 0) {
            m_lp.allSlackBasis(true);
            m_lp.primal();
            if (m_lp.status() != 0)
                return false;
        }
        // Wentges smoothing: price at a point between the best dual point so far (by Farley's bound)
        // and the LP's duals. The LP's degenerate duals jump about; the smoothed ones reach the
        // bound in far fewer rounds. A round that finds nothing prices at the LP's duals themselves.
        std::vector<double> lp(n), point(n), center;
        double alpha = m_farley && m_smooth ? smoothing : 0.0;
        m_bound = -infinity;
        for (int round = 0;; ++round) {
            if (Clock::now() >= deadline || (cancel && cancel->load(std::memory_order_relaxed)))
                return false;
            const double* dual = m_lp.dualRowSolution();
            const double z = m_lp.objectiveValue();
            for (std::size_t i = 0; i < n; ++i)
                lp[i] = std::max(0.0, dual[i]);
            if (center.empty())
                center = lp;
            for (std::size_t i = 0; i < n; ++i)
                point[i] = alpha * center[i] + (1 - alpha) * lp[i];
            std::int64_t maxCap = 0;
            for (std::size_t s = 0; s < m_p.stocks.size(); ++s) {
                if (available[s] != 0)
                    maxCap = std::max(maxCap, m_p.stocks[s].capacity);
            }
            const std::int64_t minWeight =
                maxWaste >= 0 && m_p.barCount ? std::max<std::int64_t>(0, m_p.stocks.front().capacity - maxWaste) : 0;
            m_pricer.solve(m_p, point, demand, maxCap, minWeight);
            if (m_farley) {
                // Any duals scaled down until the best pattern costs what its bar costs are feasible:
                // their objective is a lower bound (Farley). Whole costs stop as soon as it rounds up
                // to the LP's own rounded value.
                double ratio = 0, dualValue = 0;
                for (std::size_t s = 0; s < m_p.stocks.size(); ++s)
                    ratio = std::max(ratio, m_pricer.bestValue(m_p.stocks[s].capacity) / m_p.stocks[s].cost);
                double largest = 0;
                for (std::size_t i = 0; i < n; ++i) {
                    dualValue += point[i] * static_cast<double>(demand[i]);
                    largest = std::max(largest, point[i]);
                }
                // Scaled duals must also stay within the unplaced columns' cost.
                double scale = ratio > 0 ? 1.0 / ratio : 0.0;
                if (m_slackCost > 0 && largest > 0)
                    scale = std::min(scale, m_slackCost / largest);
                if (dualValue * scale > m_bound) {
                    m_bound = dualValue * scale;
                    center = point;
                }
                if (std::ceil(m_bound - lpTolerance) >= std::ceil(z - lpTolerance))
                    return true;
                // Close enough to steer the search; the exact value only matters for a proof. In the
                // search, a few rounds give a bound and a direction.
                if (!exact && (z - m_bound < earlyGap || round + 1 >= maxRounds))
                    return true;
            }
            bool added = false;
            for (std::size_t s = 0; s < m_p.stocks.size(); ++s) {
                if (available[s] == 0)
                    continue;
                const double cost = m_p.stocks[s].cost;
                const double mu = m_stockRow[s] >= 0 ? std::min(0.0, dual[m_stockRow[s]]) : 0.0;
                const double tolerance = 1e-9 * std::max(1.0, cost);
                // Besides the best pattern, the best ones of slightly smaller capacities: fewer LP
                // rounds. Each is kept when it prices out at the LP's duals.
                const std::int64_t capacity = m_p.stocks[s].capacity;
                int tried = 0;
                for (std::int64_t c = capacity; c > 0 && tried < columnsPerRound; --c) {
                    const double v = m_pricer.bestValue(c);
                    if (cost - mu - v >= -tolerance)
                        break;
                    if (c < capacity && v >= m_pricer.bestValue(c + 1) - 1e-12)
                        continue;
                    ++tried;
                    std::vector<std::int64_t> pattern = m_pricer.pattern(n, c);
                    double atLp = 0;
                    for (std::size_t i = 0; i < n; ++i)
                        atLp += lp[i] * static_cast<double>(pattern[i]);
                    if (cost - mu - atLp < -tolerance) {
                        add({static_cast<int>(s), std::move(pattern)});
                        added = true;
                    }
                }
            }
            if (!added) {
                if (alpha > 0) {
                    alpha = 0;
                    continue;
                }
                m_bound = std::max(m_bound, z);
                return true;
            }
            alpha = m_farley && m_smooth ? smoothing : 0.0;
            // New columns leave the basis primal feasible: the primal simplex goes on from it.
            m_lp.primal();
            if (m_lp.status() != 0)
                return false;
        }
    }

    double objective() const { return m_lp.objectiveValue(); }
    // A proven lower bound on what is left after the last solve() that returned true.
    double bound() const { return m_bound; }
    // Smoothed duals or the LP's own: each leads the search to other LP solutions.
    void setSmoothing(bool on) { m_smooth = on; }
    const double* x() const { return m_lp.primalColumnSolution(); }
    const std::vector<Column>& columns() const { return m_columns; }

private:
    // A pool grown well past the rows loses the patterns far from use (out of the basis, reduced
    // cost above a bar's tenth): each LP then prices fewer columns.
    void purge()
    {
        const auto rows = static_cast<std::size_t>(m_lp.numberRows());
        if (!m_solved || m_columns.size() < 4 * rows + 200)
            return;
        const double* reduced = m_lp.dualColumnSolution();
        std::vector<int> drop;
        for (std::size_t j = 0; j < m_columns.size(); ++j) {
            const auto status = m_lp.getColumnStatus(static_cast<int>(j));
            if (m_columns[j].stock >= 0 && status != ClpSimplex::basic && reduced[j] > 0.1 * m_p.stocks[static_cast<std::size_t>(m_columns[j].stock)].cost)
                drop.push_back(static_cast<int>(j));
        }
        if (drop.empty())
            return;
        m_lp.deleteColumns(static_cast<int>(drop.size()), drop.data());
        std::vector<Column> kept;
        kept.reserve(m_columns.size() - drop.size());
        std::size_t d = 0;
        for (std::size_t j = 0; j < m_columns.size(); ++j) {
            if (d < drop.size() && static_cast<std::size_t>(drop[d]) == j)
                ++d;
            else
                kept.push_back(std::move(m_columns[j]));
        }
        m_columns = std::move(kept);
    }

    const Problem& m_p;
    ClpSimplex m_lp;
    std::vector<Column> m_columns;
    std::vector<int> m_stockRow;
    std::size_t m_limited = 0;
    Pricer m_pricer;
    bool m_solved = false;
    bool m_farley = false;
    double m_bound = 0;
    double m_slackCost = 0;
    bool m_smooth = true;
    std::int64_t m_maxWaste = -1;
};

// Complete search for small jobs, where the LP bound may fall short of the optimum: each piece,
// longest first, goes into an open bar or a new one of each stock length. True when it ran to the
// end, which proves best optimal.
class SmallSearch {
public:
    // Looks for plans of what is left (demand, available) that cost less than cap, within maxSteps.
    SmallSearch(const Problem& p, const std::vector<std::int64_t>& demand, const std::vector<std::int64_t>& available,
                Clock::time_point deadline, const std::atomic<bool>* cancel, std::uint64_t maxSteps)
        : m_p(p), m_deadline(deadline), m_cancel(cancel), m_maxSteps(maxSteps), m_available(available)
    {
        for (int i : p.byWidth)
            for (std::int64_t k = 0; k < demand[static_cast<std::size_t>(i)]; ++k)
                m_pieces.push_back(i);
        m_suffix.assign(m_pieces.size() + 1, 0);
        for (std::size_t k = m_pieces.size(); k-- > 0;)
            m_suffix[k] = m_suffix[k + 1] + p.items[static_cast<std::size_t>(m_pieces[k])].width;
        m_cheapest = infinity;
        for (const StockType& st : p.stocks)
            m_cheapest = std::min(m_cheapest, st.cost / static_cast<double>(st.capacity));
        m_unplaced.assign(p.items.size(), 0);
        m_placedIn.assign(m_pieces.size(), 0);
    }

    bool run(Solution& best)
    {
        m_best = &best;
        go(0, 0.0, 0);
        return !m_stopped;
    }

private:
    struct OpenBar {
        int stock;
        std::int64_t room;
        std::vector<std::int64_t> count;
    };

    void go(std::size_t k, double cost, std::int64_t room)
    {
        if (++m_steps > m_maxSteps ||
            ((m_steps & 1023) == 0 &&
             (Clock::now() >= m_deadline || (m_cancel && m_cancel->load(std::memory_order_relaxed)))))
            m_stopped = true;
        if (m_stopped)
            return;
        // What is left beyond the room of the open bars costs at least the cheapest rate.
        const double bound = cost + static_cast<double>(std::max<std::int64_t>(0, m_suffix[k] - room)) * m_cheapest;
        if ((m_p.integralCost ? std::ceil(bound - 1e-9) : bound) >= m_best->cost - 1e-9)
            return;
        if (k == m_pieces.size()) {
            m_best->bars.clear();
            for (const OpenBar& bar : m_bars)
                m_best->bars.push_back({bar.stock, bar.count});
            m_best->unplaced = m_unplaced;
            m_best->cost = cost;
            return;
        }
        const auto item = static_cast<std::size_t>(m_pieces[k]);
        const std::int64_t w = m_p.items[item].width;
        bool placed = false;
        // Pieces alike go into bars in the order of the bars: any other order is the same plan.
        const std::size_t first = k > 0 && m_pieces[k - 1] == m_pieces[k] ? m_placedIn[k - 1] : 0;
        // Bars alike (same stock, same room) give the same futures: try one of them.
        // By index: deeper calls open bars, which may move them.
        for (std::size_t b = first; b < m_bars.size(); ++b) {
            if (m_bars[b].room < w)
                continue;
            bool seen = false;
            for (std::size_t e = first; e < b && !seen; ++e)
                seen = m_bars[e].stock == m_bars[b].stock && m_bars[e].room == m_bars[b].room;
            if (seen)
                continue;
            placed = true;
            m_bars[b].room -= w;
            ++m_bars[b].count[item];
            m_placedIn[k] = b;
            go(k + 1, cost, room - w);
            --m_bars[b].count[item];
            m_bars[b].room += w;
        }
        for (std::size_t s = 0; s < m_p.stocks.size(); ++s) {
            const StockType& st = m_p.stocks[s];
            if (st.capacity < w || m_available[s] == 0)
                continue;
            placed = true;
            if (m_available[s] > 0)
                --m_available[s];
            m_bars.push_back({static_cast<int>(s), st.capacity - w, std::vector<std::int64_t>(m_p.items.size(), 0)});
            ++m_bars.back().count[item];
            m_placedIn[k] = m_bars.size() - 1;
            go(k + 1, cost + st.cost, room + st.capacity - w);
            m_bars.pop_back();
            if (m_available[s] >= 0)
                ++m_available[s];
        }
        if (!placed) {
            m_placedIn[k] = m_bars.size();
            ++m_unplaced[item];
            go(k + 1, cost + m_p.penalty, room);
            --m_unplaced[item];
        }
    }

    const Problem& m_p;
    Clock::time_point m_deadline;
    const std::atomic<bool>* m_cancel;
    std::uint64_t m_maxSteps;
    std::vector<std::int64_t> m_available;
    std::vector<int> m_pieces;
    std::vector<std::int64_t> m_suffix;
    std::vector<std::int64_t> m_unplaced;
    std::vector<std::size_t> m_placedIn;  // the bar each piece went into
    std::vector<OpenBar> m_bars;
    double m_cheapest = 0;
    Solution* m_best = nullptr;
    std::uint64_t m_steps = 0;
    bool m_stopped = false;
};

// Anytime search on the master: each node solves the LP over what is left (a valid bound for it),
// tries the rounded-down LP completed greedily, then fixes one LP column at a time, the largest first,
// going deep before going back. Stops at the root's bound (proven optimal), the deadline or a cancel.
class Search {
public:
    Search(const Problem& p, Clock::time_point deadline, const std::atomic<bool>* cancel)
        : m_p(p), m_master(p), m_deadline(deadline), m_cancel(cancel), m_targeted(p.barCount && p.penalty == 0),
          m_phaseDeadline(deadline)
    {}

    void run(Solution& best)
    {
        m_best = std::move(best);
        for (const Bar& bar : m_best.bars)
            m_master.add({bar.stock, bar.count});
        std::vector<std::int64_t> demand(m_p.items.size());
        for (std::size_t i = 0; i < demand.size(); ++i)
            demand[i] = m_p.items[i].demand;
        std::vector<std::int64_t> available(m_p.stocks.size());
        for (std::size_t s = 0; s < available.size(); ++s)
            available[s] = m_p.stocks[s].available;
        for (std::size_t i = 0; i < demand.size(); ++i)
            m_volume += demand[i] * m_p.items[i].width;
        if (m_master.solve(demand, available, m_deadline, m_cancel, false, wasteAllowed())) {
            m_rootOk = true;
            m_rootObjective = m_master.bound();
            m_rootBound = rounded(m_rootObjective);
            std::vector<Bar> fixed;
            if (m_targeted) {
                // Aim at the bound first: every bar then may waste only what a plan of that many bars
                // can, which steers the search to the right patterns; most of the time, then one more bar.
                for (m_target = m_rootBound; m_target < m_best.cost - 0.5 && !stoppedAll(); ++m_target) {
                    const auto now = Clock::now();
                    m_phaseDeadline = m_target == m_rootBound ? now + (m_deadline - now) * 9 / 10 : m_deadline;
                    m_refuted = false;
                    // Restarts: a dive that goes wrong early rarely recovers by backtracking at the
                    // bottom. Each attempt has a budget of nodes, twice the one before every other
                    // time, and uses the other duals (the column pool grows between them).
                    for (int attempt = 0; !m_refuted && m_best.cost > m_target + 0.5 && !stoppedAll() &&
                                          Clock::now() < m_phaseDeadline;
                         ++attempt) {
                        m_master.setSmoothing(attempt % 2 == 1);
                        m_attemptNodes = 0;
                        const auto depth = static_cast<std::int64_t>(m_rootBound);
                        m_nodeBudget = (2 * depth + 20) << std::min(attempt / 2, 20);
                        node(fixed, 0.0, 0, demand, available, false);
                    }
                    m_nodeBudget = std::numeric_limits<std::int64_t>::max();
                    m_master.setSmoothing(true);
                    if (m_refuted) {
                        // No plan of this many bars: the bound goes up.
                        m_rootBound = std::max(m_rootBound, m_target + 1);
                        m_done = m_best.cost <= m_rootBound + 1e-7;
                    }
                    if (m_best.cost <= m_target + 0.5)
                        break;
                }
                m_target = infinity;
                m_phaseDeadline = m_deadline;
            } else if (m_best.cost > m_rootBound + 1e-7) {
                node(fixed, 0.0, 0, demand, available, true);
            }
            // Not proven yet: the root's LP to the end may still raise the bound to the plan.
            if (!m_done && m_best.cost > m_rootBound + 1e-7 &&
                m_master.solve(demand, available, m_deadline, m_cancel, true, wasteAllowed())) {
                m_rootObjective = std::max(m_rootObjective, m_master.bound());
                m_rootBound = std::max(m_rootBound, rounded(m_master.bound()));
            }
        }
        best = std::move(m_best);
    }

    bool rootOk() const { return m_rootOk; }
    double rootObjective() const { return m_rootObjective; }
    double rootBound() const { return m_rootBound; }

private:
    double rounded(double z) const { return m_p.integralCost ? std::ceil(z - lpTolerance) : z - lpTolerance; }

    bool stoppedAll() const
    {
        return m_done || Clock::now() >= m_deadline || (m_cancel && m_cancel->load(std::memory_order_relaxed));
    }

    bool stopped() const
    {
        return stoppedAll() || Clock::now() >= m_phaseDeadline || m_attemptNodes >= m_nodeBudget;
    }

    // The cost a plan must beat or reach to be worth looking for.
    double level() const { return m_targeted ? std::min(m_target, m_best.cost - 1) + 1e-7 : m_best.cost - 1e-7; }

    void offer(const std::vector<Bar>& fixed, const Solution& rest)
    {
        std::vector<Bar> bars = fixed;
        bars.insert(bars.end(), rest.bars.begin(), rest.bars.end());
        const double cost = costOf(m_p, bars, rest.unplaced);
        if (cost < m_best.cost - 1e-9) {
            m_best.bars = std::move(bars);
            m_best.unplaced = rest.unplaced;
            m_best.cost = cost;
            if (m_rootOk && m_best.cost <= m_rootBound + 1e-7)
                m_done = true;
        }
    }

    void complete(const std::vector<Bar>& fixed, const std::vector<std::int64_t>& demand,
                  const std::vector<std::int64_t>& available)
    {
        offer(fixed, greedyPack(m_p, demand, available, false));
        offer(fixed, greedyPack(m_p, demand, available, true));
    }

    // Up to copies bars cut to the column's pattern, each cut down to what is still needed.
    std::int64_t apply(const Column& column, std::int64_t copies, std::vector<Bar>& fixed,
                       std::vector<std::int64_t>& demand, std::vector<std::int64_t>& available) const
    {
        const auto s = static_cast<std::size_t>(column.stock);
        std::int64_t done = 0;
        for (; done < copies && available[s] != 0; ++done) {
            Bar bar{column.stock, std::vector<std::int64_t>(demand.size(), 0)};
            bool any = false;
            for (std::size_t i = 0; i < demand.size(); ++i) {
                bar.count[i] = std::min(column.count[i], demand[i]);
                demand[i] -= bar.count[i];
                any = any || bar.count[i] > 0;
            }
            if (!any)
                break;
            if (available[s] > 0)
                --available[s];
            fixed.push_back(std::move(bar));
        }
        return done;
    }

    // Waste a better plan can still afford, with one stock length and nothing left unplaced; -1: no limit.
    std::int64_t wasteAllowed() const
    {
        if (!m_p.barCount || m_p.penalty > 0)
            return -1;
        const std::int64_t capacity = m_p.stocks.front().capacity;
        const auto bars = static_cast<std::int64_t>(std::floor(level()));
        return std::max<std::int64_t>(0, bars * capacity - m_volume);
    }

    std::int64_t waste(const Bar& bar) const
    {
        std::int64_t used = 0;
        for (std::size_t i = 0; i < bar.count.size(); ++i)
            used += bar.count[i] * m_p.items[i].width;
        return m_p.stocks[static_cast<std::size_t>(bar.stock)].capacity - used;
    }

    void node(std::vector<Bar>& fixed, double fixedCost, std::int64_t fixedWaste, const std::vector<std::int64_t>& demand,
              const std::vector<std::int64_t>& available, bool root)
    {
        if (stopped())
            return;
        if (!anyLeft(demand)) {
            offer(fixed, Solution{{}, std::vector<std::int64_t>(demand.size(), 0), 0.0});
            return;
        }
        ++m_attemptNodes;
        const std::int64_t allowed = wasteAllowed();
        if (allowed >= 0 && fixedWaste > allowed)
            return;
        if (!root && !m_master.solve(demand, available, m_phaseDeadline, m_cancel, false,
                                     allowed < 0 ? -1 : allowed - fixedWaste,
                                     fixed.empty() ? std::numeric_limits<int>::max() : nodeRounds)) {
            complete(fixed, demand, available);
            return;
        }
        if (fixedCost + rounded(m_master.bound()) > level()) {
            m_refuted = m_refuted || fixed.empty();
            return;
        }
        // A few pieces left: a complete search finishes the dive better than more LPs.
        std::int64_t left = 0;
        for (std::int64_t d : demand)
            left += d;
        if (left <= finishPieces) {
            Solution rest;
            rest.cost = (m_p.integralCost ? std::floor(level() + 1e-9) + 0.5 : level()) - fixedCost;
            SmallSearch finish(m_p, demand, available, m_deadline, m_cancel, finishSteps);
            const bool complete = finish.run(rest);
            if (!rest.bars.empty() || anyLeft(rest.unplaced))
                offer(fixed, rest);
            m_refuted = m_refuted || (fixed.empty() && complete && rest.bars.empty());
            return;
        }
        std::vector<std::pair<double, std::size_t>> candidates;
        const double* x = m_master.x();
        const auto& columns = m_master.columns();
        for (std::size_t j = 0; j < columns.size(); ++j) {
            if (columns[j].stock >= 0 && x[j] > 1e-6)
                candidates.emplace_back(x[j], j);
        }
        std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
            return a.first > b.first || (a.first == b.first && a.second < b.second);
        });
        // The LP rounded down, the rest packed greedily.
        std::vector<Bar> rounding = fixed;
        std::vector<std::int64_t> roundedDemand = demand, roundedAvailable = available;
        for (const auto& [value, j] : candidates)
            apply(columns[j], static_cast<std::int64_t>(std::floor(value + 1e-9)), rounding, roundedDemand, roundedAvailable);
        complete(rounding, roundedDemand, roundedAvailable);
        // Deeper LPs may drop columns from the pool: the branches keep their own copies.
        std::vector<std::pair<double, Column>> branch;
        for (const auto& [value, j] : candidates)
            branch.emplace_back(value, columns[j]);
        std::size_t skipped = 0;
        for (std::size_t k = 0; k < std::min(m_branches + skipped, branch.size()); ++k) {
            if (stopped())
                return;
            const double value = branch[k].first;
            const Column& column = branch[k].second;
            std::vector<std::int64_t> d = demand, a = available;
            const std::size_t before = fixed.size();
            const std::int64_t copies =
                apply(column, std::max<std::int64_t>(1, static_cast<std::int64_t>(std::floor(value + 1e-9))), fixed, d, a);
            std::int64_t addedWaste = 0;
            for (std::size_t b = before; b < fixed.size(); ++b)
                addedWaste += waste(fixed[b]);
            // A bar wasting more than a better plan can afford in all is no step towards one.
            const std::int64_t limit = wasteAllowed();
            if (copies > 0 && (limit < 0 || fixedWaste + addedWaste <= limit)) {
                const double cost = static_cast<double>(copies) * m_p.stocks[static_cast<std::size_t>(column.stock)].cost;
                node(fixed, fixedCost + cost, fixedWaste + addedWaste, d, a, false);
            } else {
                ++skipped;
            }
            fixed.resize(before);
        }
    }

    const Problem& m_p;
    Master m_master;
    Clock::time_point m_deadline;
    const std::atomic<bool>* m_cancel;
    Solution m_best;
    bool m_rootOk = false;
    bool m_done = false;
    double m_rootObjective = 0;
    double m_rootBound = 0;
    std::int64_t m_volume = 0;
    // With one stock length: the number of bars searched for, and whether the root proved it impossible.
    bool m_targeted = false;
    double m_target = infinity;
    bool m_refuted = false;
    Clock::time_point m_phaseDeadline;
    std::size_t m_branches = 3;
    std::int64_t m_attemptNodes = 0;
    std::int64_t m_nodeBudget = std::numeric_limits<std::int64_t>::max();
};


void require(bool ok, const char* what)
{
    if (!ok)
        throw std::invalid_argument(what);
}

} // namespace

CuttingPlan planCuts(const CuttingRequest& request, const std::atomic<bool>* cancel)
{
    const Clock::time_point deadline = Clock::now() + request.timeLimit;
    const double kerf = request.kerfMm, trim = request.trimMm;
    require(std::isfinite(kerf) && kerf >= 0 && kerf <= maxLengthMm, "the kerf must be a length of 0 or more");
    require(std::isfinite(trim) && trim >= 0 && trim <= maxLengthMm, "the trim must be a length of 0 or more");

    CuttingPlan plan{{}, {}, 0, false};
    // Equal lengths become one item type; the map keeps them longest first in the output.
    std::map<double, std::int64_t, std::greater<>> wanted;
    std::int64_t total = 0;
    for (const CutDemand& d : request.pieces) {
        require(std::isfinite(d.lengthMm) && d.lengthMm > 0 && d.lengthMm <= maxLengthMm,
                "every piece needs a length above 0");
        require(d.count >= 0 && d.count <= maxCuttingPieces, "too many pieces");
        total += d.count;
        require(total <= maxCuttingPieces, "too many pieces");
        if (d.count > 0)
            wanted[d.lengthMm] += d.count;
    }
    for (const StockLength& s : request.stock) {
        require(std::isfinite(s.lengthMm) && s.lengthMm > 0 && s.lengthMm <= maxLengthMm,
                "every stock length needs a length above 0");
        require(s.available >= 0, "stock available cannot be negative");
        require(std::isfinite(s.price) && s.price >= 0, "a stock price cannot be negative");
    }

    // Whole units, rounded so that whatever fits in units fits in millimetres: pieces up, bars down.
    // The kerf goes into each piece and once into the bar: k pieces then need k - 1 kerfs.
    std::vector<std::size_t> stockEntry;
    std::vector<double> rawCapacity;
    double maxRaw = 0;
    for (std::size_t s = 0; s < request.stock.size(); ++s) {
        const double usable = request.stock[s].lengthMm - trim;
        if (usable <= 0)
            continue;
        stockEntry.push_back(s);
        rawCapacity.push_back((usable + kerf) * unitsPerMm);
        maxRaw = std::max(maxRaw, rawCapacity.back());
    }
    const double unit = std::max(1.0, std::ceil(maxRaw / static_cast<double>(maxCapacityUnits)));
    std::vector<double> lengths;
    std::vector<std::int64_t> widths;
    for (const auto& [length, count] : wanted) {
        lengths.push_back(length);
        widths.push_back(static_cast<std::int64_t>(std::ceil((length + kerf) * unitsPerMm / unit - 1e-7)));
    }
    std::int64_t g = 0;
    for (std::int64_t w : widths)
        g = std::gcd(g, w);
    g = std::max<std::int64_t>(g, 1);

    Problem p;
    for (std::size_t k = 0; k < stockEntry.size(); ++k) {
        const StockLength& s = request.stock[stockEntry[k]];
        const auto capacity = static_cast<std::int64_t>(std::floor(rawCapacity[k] / unit + 1e-7)) / g;
        p.stocks.push_back({s.lengthMm, capacity, s.available > 0 ? s.available : -1, 1.0});
    }
    std::int64_t maxCapacity = 0;
    for (const StockType& s : p.stocks)
        maxCapacity = std::max(maxCapacity, s.capacity);
    std::map<double, std::int64_t, std::greater<>> unplaced;
    for (std::size_t k = 0; k < lengths.size(); ++k) {
        const std::int64_t width = widths[k] / g;
        if (width > maxCapacity)
            unplaced[lengths[k]] += wanted[lengths[k]];
        else
            p.items.push_back({lengths[k], width, wanted[lengths[k]]});
    }

    // Costs: one per bar with a single stock length; otherwise offcuts in stock are free and bought
    // bars cost their price when every one has a price, else their length.
    p.barCount = request.stock.size() == 1;
    if (!p.barCount) {
        bool allPriced = true, anyBought = false;
        for (std::size_t k = 0; k < p.stocks.size(); ++k) {
            const StockLength& s = request.stock[stockEntry[k]];
            if (s.price == 0 && s.available > 0)
                continue;
            anyBought = true;
            allPriced = allPriced && s.price > 0;
        }
        std::size_t boughtTypes = 0;
        for (std::size_t k = 0; k < p.stocks.size(); ++k) {
            const StockLength& s = request.stock[stockEntry[k]];
            const bool offcut = s.price == 0 && s.available > 0;
            p.stocks[k].cost = offcut && anyBought ? 0.0 : (allPriced && anyBought ? s.price : s.lengthMm);
            boughtTypes += p.stocks[k].cost > 0 ? 1 : 0;
        }
        // One length to buy beside free offcuts: the cheapest plan buys the fewest bars, and whole
        // costs let the LP's bound round up.
        if (boughtTypes == 1)
            for (StockType& st : p.stocks)
                st.cost = st.cost > 0 ? 1.0 : 0.0;
    }
    double maxCost = 0;
    bool limited = false;
    for (const StockType& s : p.stocks) {
        maxCost = std::max(maxCost, s.cost);
        limited = limited || s.available >= 0;
        p.integralCost = p.integralCost && std::floor(s.cost) == s.cost;
    }
    if (limited)
        p.penalty = 2 * maxCost + 1;
    p.integralCost = p.integralCost && std::floor(p.penalty) == p.penalty;
    p.byWidth.resize(p.items.size());
    std::iota(p.byWidth.begin(), p.byWidth.end(), 0);
    std::stable_sort(p.byWidth.begin(), p.byWidth.end(), [&](int a, int b) {
        return p.items[static_cast<std::size_t>(a)].width > p.items[static_cast<std::size_t>(b)].width;
    });

    // Any plan that places every piece needs at least the total length over the longest bar.
    std::int64_t volume = 0;
    for (const ItemType& item : p.items)
        volume += item.width * item.demand;
    plan.lowerBound = maxCapacity > 0 ? (volume + maxCapacity - 1) / maxCapacity : 0;

    Solution best;
    if (!p.items.empty()) {
        std::vector<std::int64_t> demand(p.items.size()), available(p.stocks.size());
        for (std::size_t i = 0; i < demand.size(); ++i)
            demand[i] = p.items[i].demand;
        for (std::size_t s = 0; s < available.size(); ++s)
            available[s] = p.stocks[s].available;
        best = greedyPack(p, demand, available, false);
        Solution bestFit = greedyPack(p, demand, available, true);
        if (bestFit.cost < best.cost)
            best = std::move(bestFit);
        const bool cancelled = cancel && cancel->load(std::memory_order_relaxed);
        const bool allPlaced = !anyLeft(best.unplaced);
        if (p.barCount && allPlaced && static_cast<std::int64_t>(best.bars.size()) == plan.lowerBound) {
            plan.optimal = !cancelled;
        } else if (!cancelled) {
            std::int64_t pieces = 0;
            for (const ItemType& item : p.items)
                pieces += item.demand;
            const auto completeSearch = [&](std::uint64_t steps) {
                SmallSearch small(p, demand, available, deadline, cancel, steps);
                const bool proven = small.run(best);
                if (proven && p.barCount && p.penalty == 0)
                    plan.lowerBound = static_cast<std::int64_t>(best.bars.size());
                return proven;
            };
            // A workshop's job: the complete search usually ends at once, and proves its plan best
            // where the LP bound cannot (prices, offcuts in stock).
            plan.optimal = !p.barCount && pieces <= smallJob && completeSearch(quickSteps);
            if (!plan.optimal) {
                // The LP search first; small jobs keep half the time for the complete search.
                const auto searchDeadline =
                    pieces <= smallJob ? Clock::now() + (deadline - Clock::now()) / 2 : deadline;
                Search search(p, searchDeadline, cancel);
                search.run(best);
                // The search's bound holds for plans better than the one it had: never above the plan found.
                if (p.barCount && p.penalty == 0 && search.rootOk())
                    plan.lowerBound = std::min(std::max(plan.lowerBound, static_cast<std::int64_t>(search.rootBound())),
                                               static_cast<std::int64_t>(best.bars.size()));
                plan.optimal = search.rootOk() && best.cost <= search.rootBound() + 1e-7;
                if (!plan.optimal && pieces <= smallJob)
                    plan.optimal = completeSearch(std::numeric_limits<std::uint64_t>::max());
            }
            plan.optimal = plan.optimal && !(cancel && cancel->load(std::memory_order_relaxed));
        }
    } else {
        plan.optimal = true;
    }

    for (const Bar& bar : best.bars) {
        const StockType& st = p.stocks[static_cast<std::size_t>(bar.stock)];
        CutBar out{st.lengthMm, {}, 0.0};
        double used = 0;
        for (std::size_t i = 0; i < bar.count.size(); ++i) {
            for (std::int64_t k = 0; k < bar.count[i]; ++k) {
                out.cutsMm.push_back(p.items[i].lengthMm);
                used += p.items[i].lengthMm + kerf;
            }
        }
        std::sort(out.cutsMm.begin(), out.cutsMm.end(), std::greater<>());
        // Less than a kerf after the last piece: no cut there, nothing left over.
        out.offcutMm = std::max(0.0, st.lengthMm - trim - used);
        plan.bars.push_back(std::move(out));
    }
    std::stable_sort(plan.bars.begin(), plan.bars.end(), [](const CutBar& a, const CutBar& b) {
        return a.stockLengthMm > b.stockLengthMm || (a.stockLengthMm == b.stockLengthMm && a.offcutMm < b.offcutMm);
    });
    for (std::size_t i = 0; i < best.unplaced.size(); ++i) {
        if (best.unplaced[i] > 0)
            unplaced[p.items[i].lengthMm] += best.unplaced[i];
    }
    for (const auto& [length, count] : unplaced)
        plan.unplaced.push_back({length, count});
    return plan;
}

} // namespace velmora
