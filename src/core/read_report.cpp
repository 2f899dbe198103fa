#include "core/read_report.h"

#include <algorithm>

namespace velmora {

void ReadTally::add(std::string_view one, std::string_view many)
{
    const auto it = std::find_if(m_kinds.begin(), m_kinds.end(), [&](const Kind& k) { return k.one == one; });
    if (it != m_kinds.end())
        ++it->count;
    else
        m_kinds.push_back({std::string(one), std::string(many), 1});
}

void ReadTally::addTo(ReadReport& report) const
{
    for (const Kind& k : m_kinds)
        report.dropped.push_back(k.count == 1 ? k.one : std::to_string(k.count) + ' ' + k.many);
}

} // namespace velmora
