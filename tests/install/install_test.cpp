#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "widgets/app_logo.h"

// `cmake --install` of this build into a temporary prefix, checked as a desktop and a software
// centre would read it.
namespace {

const QString kAppId = QStringLiteral(VELMORA_APP_ID);

struct Outcome {
    int exitCode = -1;
    QString output;
};

Outcome run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        return {-1, QStringLiteral("did not finish: ") + process.errorString()};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAll())};
}

class InstallTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_prefix = new QTemporaryDir;
        ASSERT_TRUE(s_prefix->isValid());
        const Outcome install = run(QStringLiteral(VELMORA_CMAKE), {QStringLiteral("--install"), QStringLiteral(VELMORA_BUILD_DIR),
                                                                QStringLiteral("--prefix"), s_prefix->path()});
        ASSERT_EQ(install.exitCode, 0) << install.output.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete s_prefix;
        s_prefix = nullptr;
    }
    static QString installed(const QString& relative) { return QDir(s_prefix->path()).filePath(relative); }
    static QString desktopFile() { return installed(QStringLiteral("share/applications/") + kAppId + QStringLiteral(".desktop")); }
    static QString metainfoFile() { return installed(QStringLiteral("share/metainfo/") + kAppId + QStringLiteral(".metainfo.xml")); }

    static inline QTemporaryDir* s_prefix = nullptr;
};

TEST_F(InstallTest, TheProgramAndItsFilesAreInPlace)
{
    EXPECT_TRUE(QFileInfo(installed(QStringLiteral("bin/velmora"))).isExecutable());
    for (const QString& file : {desktopFile(), metainfoFile(), installed(QStringLiteral("share/man/man1/velmora.1.gz")),
                                installed(QStringLiteral("share/doc/velmora/copyright")),
                                installed(QStringLiteral("share/doc/velmora/changelog.gz"))})
        EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
}

TEST_F(InstallTest, DesktopEntryAndMetadataPassTheirValidators)
{
    const Outcome desktop = run(QStringLiteral("desktop-file-validate"), {desktopFile()});
    EXPECT_EQ(desktop.exitCode, 0) << desktop.output.toStdString();
    EXPECT_TRUE(desktop.output.trimmed().isEmpty()) << desktop.output.toStdString();
    const Outcome metainfo = run(QStringLiteral("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"), metainfoFile()});
    EXPECT_EQ(metainfo.exitCode, 0) << metainfo.output.toStdString();
}

// One id ties the entry, the metadata, the icon and the window together.
TEST_F(InstallTest, OneApplicationIdEverywhere)
{
    QSettings entry(desktopFile(), QSettings::IniFormat);
    entry.beginGroup(QStringLiteral("Desktop Entry"));
    EXPECT_EQ(entry.value(QStringLiteral("Icon")).toString(), kAppId);
    EXPECT_EQ(entry.value(QStringLiteral("Exec")).toString(), "velmora");
    EXPECT_EQ(entry.value(QStringLiteral("StartupWMClass")).toString(), "Velmora");

    QFile file(metainfoFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QString id, launchable, release;
    int screenshots = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("id"))
            id = xml.readElementText();
        else if (xml.name() == QLatin1String("launchable"))
            launchable = xml.readElementText();
        else if (xml.name() == QLatin1String("release"))
            release = xml.attributes().value(QLatin1String("version")).toString();
        else if (xml.name() == QLatin1String("image"))
            screenshots += xml.readElementText().startsWith(QLatin1String("https://"));
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(id, kAppId);
    EXPECT_EQ(launchable, kAppId + QStringLiteral(".desktop"));
    EXPECT_EQ(release, VELMORA_TEST_VERSION_NAME);
    EXPECT_EQ(screenshots, 4);  // home and calculator, light and dark
}

TEST_F(InstallTest, TheIconAtEverySize)
{
    QStringList found;
    for (int size : velmora::kAppLogoSizes) {
        const QString path = installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(kAppId));
        const QImage image(path);
        EXPECT_EQ(image.size(), QSize(size, size)) << path.toStdString();
        found << QStringLiteral("%1x%1").arg(size);
    }
    found << QStringLiteral("scalable");
    // No size folder that the list above does not know of.
    const QStringList folders = QDir(installed(QStringLiteral("share/icons/hicolor"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_EQ(QSet<QString>(folders.begin(), folders.end()), QSet<QString>(found.begin(), found.end()));
    QFile svg(installed(QStringLiteral("share/icons/hicolor/scalable/apps/") + kAppId + QStringLiteral(".svg")));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&svg);
    ASSERT_TRUE(xml.readNextStartElement());
    EXPECT_EQ(xml.name(), QLatin1String("svg"));
    while (!xml.atEnd())
        xml.readNext();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
}

} // namespace
