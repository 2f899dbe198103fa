#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// What a reader could not keep of a file: each entry a short phrase ("2 jobs with the same id", "a
// line that is not an object"). Complete: writing back what was read loses nothing of the file.
// Unknown members a record keeps and writes back are not in it.
struct ReadReport {
    std::vector<std::string> dropped;
    bool complete() const { return dropped.empty(); }
};

// Counts, by kind, what a reader skips, merges or repairs, and words it for a ReadReport in the
// order the kinds first came up: "a job that is not an object", "3 jobs that are not objects".
class ReadTally {
public:
    // `one` as the phrase for a single case, `many` after the count for several.
    void add(std::string_view one, std::string_view many);
    bool empty() const { return m_kinds.empty(); }
    void addTo(ReadReport& report) const;

private:
    struct Kind {
        std::string one, many;
        std::size_t count = 0;
    };
    std::vector<Kind> m_kinds;
};

} // namespace velmora
