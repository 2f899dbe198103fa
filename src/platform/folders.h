#pragma once

#include <QString>

namespace velmora::platform {

// The user's Documents folder; empty when the platform knows none.
QString documentsFolder();
// Where the per-user preferences file lives (the folder above "Velmora/Velmora.conf").
QString configFolder();

// The user's home folder as the session sets it; empty when none is set. Without one the toolkit
// falls back to the file system's root, which is nobody's place to write to.
QString homeFolder();

// Without a home folder the toolkit's and the graphics driver's caches would land at the root or
// in a folder found through the password database: they are kept off the disk instead. Call before
// the application object exists.
void keepCachesOffDiskWithoutHome();

// Whether the program may create its folders at `path`: an absolute path that is, or lies inside, an
// existing folder owned by the user, the root folder never counting as one.
bool isUserOwnedLocation(const QString& path);

} // namespace velmora::platform
