#pragma once

#include <string>
#include <vector>

namespace velmora {

// What a reader could not keep of a file it read: each entry a short phrase ("2 jobs with the same
// id"). Empty when everything was understood or kept as it stood.
struct ReadReport {
    std::vector<std::string> dropped;
    bool complete() const { return dropped.empty(); }
};

} // namespace velmora
