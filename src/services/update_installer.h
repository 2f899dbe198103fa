#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "core/updates/update_feed.h"

// The file work of installing an update. Each function is self-contained and may run on a worker
// thread; the service calls them one after another.
namespace velmora::update {

struct Outcome {
    bool ok = true;
    QString description;  // why it failed, in words for "Update failed: …"
};

// Deletes a working folder left by an earlier run (a link in its place is removed, never followed)
// and creates it afresh, readable by this user only.
Outcome prepareWorkFolder(const QString& path);

// The package must have the feed's digest and carry a valid signature by the holder of `publicKey`
// (32 raw bytes). Checked before anything in it is unpacked.
Outcome verifyPackage(const QString& zipPath, const UpdateInfo& info, const QByteArray& publicKey);

struct UnpackLimits {
    qint64 maxEntries = 20000;
    qint64 maxBytes = qint64(2) << 30;  // unpacked, all files together
};

// Unpacks into `folder` (which exists). The whole package is refused, before anything is written,
// when any entry's name could leave the folder or the entry is a link, or when the entries or their
// sizes exceed the limits. Files with a run permission keep it.
Outcome unpackPackage(const QString& zipPath, const QString& folder, const UnpackLimits& limits = {});

// The folder inside `folder`, at any depth, that holds a file named `exeName` (any case); links are
// not followed and the first match in listing order wins.
std::optional<QString> findExeDir(const QString& folder, const QString& exeName);

// What the copy replaces. On Linux, when the executable's folder is named "bin" both in the package
// and in the installation, the folders above them (an install prefix with bin/, share/, …): the
// whole program, its desktop entry, icons and manual included. Otherwise, and always on Windows,
// the folder that holds the executable is the installation.
struct InstallPlan {
    QString sourceRoot;   // inside the unpacked package
    QString installRoot;
    QString executable;   // the executable's path below installRoot, with '/'
};
InstallPlan planInstall(const QString& sourceExeDir, const QString& installExeDir, const QString& exeName,
                        bool prefixLayout);

// Every folder the copy writes into must take a write: for each folder of the package, its place in
// the installation or, where that does not exist yet, the nearest existing folder above it.
Outcome checkWritable(const QString& sourceRoot, const QString& installRoot);

} // namespace velmora::update
