#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <unistd.h>

#include "platform/folders.h"

using velmora::platform::isUserOwnedLocation;

// The program creates its folders only at a place that is the user's: never at the root (where the
// toolkit points when no home folder is set) nor in someone else's folder.
TEST(Folders, OnlyAPlaceInsideTheUsersOwnFolderIsUsable)
{
    QTemporaryDir own;
    ASSERT_TRUE(own.isValid());
    struct Case {
        QString path;
        bool usable;
    };
    const Case cases[] = {
        {QString(), false},
        {QStringLiteral("Documents"), false},
        {QStringLiteral("./Documents"), false},
        {QStringLiteral("/"), false},
        {QStringLiteral("/velmora-no-such-folder/Documents"), false},
        {QStringLiteral("/usr/Documents"), geteuid() == 0},  // the system's folders are root's only
        {own.path(), true},
        {own.filePath(QStringLiteral("Documents/not/yet/there")), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isUserOwnedLocation(c.path), c.usable) << c.path.toStdString();
}
