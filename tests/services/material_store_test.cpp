#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <limits>
#include <vector>

#include "platform/preferences.h"
#include "platform/snack_host.h"
#include "services/material_store.h"
#include "support/file_size_limit.h"

using namespace velmora;
using velmora::test::FileSizeLimit;

namespace {

const QString kKey = QStringLiteral("customMaterials");

// A store over a real INI file in a temporary folder; `stored` reads the file as it is on disk.
class MaterialStoreTest : public ::testing::Test {
protected:
    void load() { store.load(platform::SettingsPreferences::openFile(iniPath())); }

    QString iniPath() const { return dir.filePath(QStringLiteral("prefs.ini")); }

    void putStored(const QString& text)
    {
        QSettings settings(iniPath(), QSettings::IniFormat);
        settings.setValue(kKey, text);
        settings.sync();
        ASSERT_EQ(settings.status(), QSettings::NoError);
    }

    QVariant stored(const QString& key = kKey) const
    {
        return QSettings(iniPath(), QSettings::IniFormat).value(key);
    }

    QStringList storedKeys() const { return QSettings(iniPath(), QSettings::IniFormat).allKeys(); }

    std::vector<MetalMaterial> builtInsAnd(std::vector<MetalMaterial> custom) const
    {
        std::vector<MetalMaterial> out = builtInMaterials();
        out.insert(out.end(), custom.begin(), custom.end());
        return out;
    }

    QTemporaryDir dir;
    MaterialStore store{nullptr};
};

} // namespace

TEST_F(MaterialStoreTest, NothingStoredGivesTheBuiltInsAndNotifiesOnce)
{
    QSignalSpy changed(&store, &MaterialStore::changed);
    load();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(store.all(), builtInMaterials());
    EXPECT_TRUE(store.custom().empty());
    EXPECT_FALSE(stored().isValid());  // loading writes nothing
}

TEST_F(MaterialStoreTest, AddCustomTrimsAppendsWritesThenNotifiesObserversInOrder)
{
    load();
    std::vector<QString> calls;
    QObject::connect(&store, &MaterialStore::changed, [&] { calls.push_back("first: " + stored().toString()); });
    QObject::connect(&store, &MaterialStore::changed, [&] { calls.push_back(QStringLiteral("second")); });

    store.addCustom(QStringLiteral("  Bronze \t"), 8.8);

    const QString text = QStringLiteral(R"([{"name":"Bronze","density":8.8,"isCustom":true}])");
    EXPECT_EQ(calls, (std::vector<QString>{"first: " + text, QStringLiteral("second")}));
    EXPECT_EQ(store.all(), builtInsAnd({{"Bronze", 8.8, true}}));

    // A fresh store reads back what was written.
    MaterialStore again{nullptr};
    again.load(platform::SettingsPreferences::openFile(iniPath()));
    EXPECT_EQ(again.custom(), (std::vector<MetalMaterial>{{"Bronze", 8.8, true}}));
}

TEST_F(MaterialStoreTest, AddCustomIgnoresInvalidInputAndBuiltInNamesInAnyCase)
{
    load();
    QSignalSpy changed(&store, &MaterialStore::changed);
    struct Case { QString name; double density; };
    const Case cases[] = {
        {QStringLiteral("steel"), 5},
        {QStringLiteral("STAINLESS 304"), 5},
        {QStringLiteral("  galvanized (gi) "), 5},
        {QStringLiteral("Bronze"), 0},
        {QStringLiteral("Bronze"), -8.8},
        {QStringLiteral("Bronze"), std::numeric_limits<double>::quiet_NaN()},
        {QStringLiteral("Bronze"), std::numeric_limits<double>::infinity()},
        {QStringLiteral("   "), 8.8},
        {QString(), 8.8},
    };
    for (const Case& c : cases) {
        store.addCustom(c.name, c.density);
        EXPECT_EQ(changed.count(), 0) << c.name.toStdString() << " " << c.density;
    }
    EXPECT_TRUE(store.custom().empty());
    EXPECT_FALSE(stored().isValid());
}

TEST_F(MaterialStoreTest, ReAddingANameInAnyCaseReplacesItAtTheEnd)
{
    load();
    store.addCustom(QStringLiteral("Bronze"), 8.8);
    store.addCustom(QStringLiteral("Łódź Alloy"), 3);
    store.addCustom(QStringLiteral("Monel"), 8.83);
    store.addCustom(QStringLiteral("bronze"), 8.7);
    store.addCustom(QStringLiteral("łÓDŹ ALLOY"), 4);

    const std::vector<MetalMaterial> expected{{"Monel", 8.83, true}, {"bronze", 8.7, true}, {"łÓDŹ ALLOY", 4, true}};
    EXPECT_EQ(store.custom(), expected);
    EXPECT_EQ(stored().toString(),
              QStringLiteral(R"([{"name":"Monel","density":8.83,"isCustom":true},)"
                             R"({"name":"bronze","density":8.7,"isCustom":true},)"
                             R"({"name":"łÓDŹ ALLOY","density":4.0,"isCustom":true}])"));
}

TEST_F(MaterialStoreTest, DeleteMatchesExactlyAndAlwaysWritesAndNotifies)
{
    load();
    store.addCustom(QStringLiteral("Bronze"), 8.8);
    const QString compact = stored().toString();
    putStored(QStringLiteral("[ ]"));  // changed behind the store's back: shows whether it writes
    QSignalSpy changed(&store, &MaterialStore::changed);

    store.deleteCustom(QStringLiteral("bronze"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(store.custom(), (std::vector<MetalMaterial>{{"Bronze", 8.8, true}}));
    EXPECT_EQ(stored().toString(), compact);

    store.deleteCustom(QStringLiteral("Bronze"));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(store.custom().empty());
    EXPECT_EQ(stored().toString(), QStringLiteral("[]"));
}

TEST_F(MaterialStoreTest, LoadKeepsWhatWasReadBeforeAFault)
{
    struct Case { const char* text; std::vector<MetalMaterial> custom; };
    const Case cases[] = {
        {R"([{"name":"A","density":5},3,{"name":"B"}])", {{"A", 5.0, true}, {"B", 7.85, true}}},
        {R"([{"name":"A","density":5},{"name":"B","density":"8"},{"name":"C","density":1}])", {{"A", 5.0, true}}},
        {R"([{"name":"A","density":5,"isCustom":false},{"density":2}])", {{"A", 5.0, true}, {"Unknown", 2, true}}},
        {R"([{"name":"A","density":0},{"name":"B","density":-1},{"name":"C","density":2}])", {{"C", 2, true}}},
        {R"({"name":"A","density":5})", {}},
        {R"(not json)", {}},
        {R"([{"name":"A","density":5},)", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        putStored(QString::fromUtf8(c.text));
        MaterialStore fresh{nullptr};
        QSignalSpy changed(&fresh, &MaterialStore::changed);
        fresh.load(platform::SettingsPreferences::openFile(iniPath()));
        EXPECT_EQ(changed.count(), 1) << c.text;
        EXPECT_EQ(fresh.custom(), c.custom) << c.text;
        EXPECT_EQ(stored().toString(), QString::fromUtf8(c.text)) << "written back: " << c.text;
    }
}

TEST_F(MaterialStoreTest, TextThatWasNotFullyReadIsKeptBeforeItIsReplaced)
{
    const QString unreadable = QStringLiteral(R"([{"name":"A","density":5},{"name":"B","density":"8"}])");
    putStored(unreadable);
    load();
    store.addCustom(QStringLiteral("C"), 3);
    store.addCustom(QStringLiteral("D"), 4);

    EXPECT_EQ(stored().toString(), QStringLiteral(R"([{"name":"A","density":5.0,"isCustom":true},)"
                                                  R"({"name":"C","density":3.0,"isCustom":true},)"
                                                  R"({"name":"D","density":4.0,"isCustom":true}])"));
    QStringList kept = storedKeys().filter(QStringLiteral("customMaterialsUnreadable-"));
    ASSERT_EQ(kept.size(), 1) << storedKeys().join(' ').toStdString();
    EXPECT_EQ(stored(kept.front()).toString(), unreadable);
}

// Values the preferences do not hold as text (a list made by an unquoted comma, bytes, a stored
// variant) are something the user saved too: they are kept as they are under the side key.
TEST_F(MaterialStoreTest, AValueThatIsNotTextIsKeptBeforeItIsReplaced)
{
    const char* lines[] = {
        R"(customMaterials=[{"name":"Bronze", "density":8.8}])",
        R"(customMaterials=@ByteArray([{"name":"Bronze","density":8.8}]))",
        R"(customMaterials=@Variant(\0\0\0\x2\0\0\0\x5))",
    };
    for (const char* line : lines) {
        QFile::remove(iniPath());
        {
            QFile ini(iniPath());
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write(QByteArray("[General]\n") + line + "\n");
        }
        const QVariant original = stored();
        ASSERT_TRUE(original.isValid()) << line;
        ASSERT_NE(original.typeId(), QMetaType::QString) << line;

        MaterialStore fresh{nullptr};
        fresh.load(platform::SettingsPreferences::openFile(iniPath()));
        EXPECT_TRUE(fresh.custom().empty()) << line;
        fresh.addCustom(QStringLiteral("Zinc alloy"), 6.6);

        const QStringList kept = storedKeys().filter(QStringLiteral("customMaterialsUnreadable-"));
        ASSERT_EQ(kept.size(), 1) << line;
        EXPECT_EQ(stored(kept.front()), original) << line;
        EXPECT_EQ(stored().toString(), R"([{"name":"Zinc alloy","density":6.6,"isCustom":true}])") << line;
    }
}

TEST_F(MaterialStoreTest, ByNameIsExactAndFindsBuiltInsFirst)
{
    putStored(QStringLiteral(R"([{"name":"Steel","density":1},{"name":"Bronze","density":8.8}])"));
    load();
    EXPECT_EQ(store.byName(QStringLiteral("Steel")), (MetalMaterial{"Steel", 7.85, false}));
    EXPECT_EQ(store.byName(QStringLiteral("Bronze")), (MetalMaterial{"Bronze", 8.8, true}));
    EXPECT_EQ(store.byName(QStringLiteral("steel")), std::nullopt);
    EXPECT_EQ(store.byName(QStringLiteral("Bronze ")), std::nullopt);
}

TEST_F(MaterialStoreTest, AFailedWriteKeepsTheChangeAndStillNotifies)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("prefs.ini")));  // QSettings cannot write a folder
    load();
    QSignalSpy changed(&store, &MaterialStore::changed);
    store.addCustom(QStringLiteral("Bronze"), 8.8);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(store.custom(), (std::vector<MetalMaterial>{{"Bronze", 8.8, true}}));
}

// The user hears once, in words, that a material was not saved; again only after a save worked.
TEST_F(MaterialStoreTest, AFailedSaveIsToldOnce)
{
    load();
    store.addCustom(QStringLiteral("A"), 1);
    QSignalSpy snacks(&SnackHost::instance(), &SnackHost::messageChanged);
    {
        FileSizeLimit limit(64);
        store.addCustom(QStringLiteral("Bronze"), 8.8);
        store.addCustom(QStringLiteral("Brass alloy"), 8.4);
    }
    ASSERT_EQ(snacks.count(), 1);
    EXPECT_EQ(SnackHost::instance().text(), "Could not save your materials: the file is too large");
    EXPECT_EQ(store.custom().size(), 3u);

    store.deleteCustom(QStringLiteral("A"));
    EXPECT_EQ(stored().toString(), R"([{"name":"Bronze","density":8.8,"isCustom":true},)"
                                   R"({"name":"Brass alloy","density":8.4,"isCustom":true}])");
    FileSizeLimit limit(64);
    store.addCustom(QStringLiteral("C"), 1);
    EXPECT_EQ(snacks.count(), 2);
}

TEST(MaterialStore, OneSharedInstance)
{
    EXPECT_EQ(&MaterialStore::instance(), &MaterialStore::instance());
}
