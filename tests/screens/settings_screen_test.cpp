#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "platform/preferences.h"
#include "screens/settings_screen.h"
#include "services/material_store.h"

using namespace velmora;

// The version comes from the platform after the screen exists; until then the line says so.
TEST(SettingsScreenState, VersionLineBeforeAndAfterThePlatformAnswers)
{
    MaterialStore materials(nullptr);
    SettingsScreenState state(materials, nullptr);
    EXPECT_EQ(state.versionLine(), QString::fromUtf8("Current version\u2026"));
    QCoreApplication::processEvents();
    EXPECT_EQ(state.versionText(), QStringLiteral(VELMORA_TEST_VERSION_NAME " (" VELMORA_TEST_BUILD_NUMBER ")"));
    EXPECT_EQ(state.versionLine(), QStringLiteral("Version " VELMORA_TEST_VERSION_NAME " (" VELMORA_TEST_BUILD_NUMBER ")"));
}

TEST(SettingsScreenState, MaterialsWithTheirDensityAsStored)
{
    QTemporaryDir dir;
    MaterialStore materials(nullptr);
    materials.load(platform::SettingsPreferences::openFile(dir.filePath(QStringLiteral("prefs.ini"))));
    materials.addCustom(QStringLiteral("Bronze"), 8.8);
    materials.addCustom(QStringLiteral("Zinc alloy"), 8);
    SettingsScreenState state(materials, nullptr);
    const QVariantList list = state.materials();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].toMap()["density"].toString(), QString::fromUtf8("8.8 gr/cm\u00B3"));
    EXPECT_EQ(list[1].toMap()["density"].toString(), QString::fromUtf8("8.0 gr/cm\u00B3"));
    state.deleteMaterial(QStringLiteral("Bronze"));
    EXPECT_EQ(state.materials().size(), 1);
}
