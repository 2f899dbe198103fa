#pragma once

#include <functional>

namespace velmora::platform {

// SIGTERM (a logout, a service manager) and SIGINT (Ctrl+C in a terminal) reach `handler` on the
// UI thread, between other events, instead of ending the program where it stands: the program
// then ends as a close does, writing what is pending. A second signal while that runs is taken
// as the same request.
void onTerminationSignals(std::function<void()> handler);

} // namespace velmora::platform
