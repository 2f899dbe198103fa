#pragma once

#include <QString>
#include <QTemporaryDir>

#include "app_startup.h"
#include "platform/preferences.h"

namespace velmora::test {

// The program's stores on this test's temporary folder: its preferences file and its Documents.
inline void loadStoresIn(const QTemporaryDir& dir)
{
    loadStores({[&dir] { return platform::SettingsPreferences::openFile(dir.filePath(QStringLiteral("prefs.ini"))); },
                dir.path()});
}

} // namespace velmora::test
