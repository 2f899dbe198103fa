#pragma once

#include <QString>

namespace velmora::test {

// The temporary folder that stands in for the user's home in this test process.
QString homeDir();

} // namespace velmora::test
