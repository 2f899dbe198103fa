#include "app_startup.h"

#include "platform/termination_signals.h"
#include "velmora_app_state.h"

#include <QGuiApplication>
#include <QDir>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>
#include <exception>

#include "platform/accessibility.h"
#include "platform/color_scheme_portal.h"
#include "platform/folders.h"
#include "platform/logging.h"
#include "platform/preferences.h"
#include "platform/snack_host.h"
#include "services/history_store.h"
#include "services/job_list_store.h"
#include "services/material_store.h"
#include "services/settings_store.h"
#include "services/update_service.h"
#include "widgets/app_logo.h"

namespace velmora {

namespace {

// A store that cannot be loaded starts from its defaults, kept in memory only.
template <typename Load, typename Defaults>
void loadGuarded(const char* what, Load load, Defaults defaults)
{
    try {
        load();
        return;
    } catch (const std::exception& e) {
        qCWarning(lcVelmora).noquote() << what << "load failed, starting with defaults:" << e.what();
    } catch (...) {
        qCWarning(lcVelmora).noquote() << what << "load failed, starting with defaults";
    }
    defaults();
}

} // namespace

void configureApplication()
{
    QGuiApplication::setOrganizationName(QStringLiteral("Velmora"));
    QGuiApplication::setApplicationName(QStringLiteral("Velmora"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Velmora"));
    // The desktop matches the window to its menu entry by this id, and shows this icon for it.
    QGuiApplication::setDesktopFileName(QStringLiteral(VELMORA_APP_ID));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    // Ask the desktop for its light/dark preference now; the answer is in before the first frame.
    platform::ColorSchemePortal::instance();
}

void loadStores(const StorageLocations& locations)
{
    // Without a home folder the toolkit's locations fall back to the root folder; nothing is
    // created there or in any other place that is not the user's.
    QString noSettings;
    QString noHistory;
    if (!locations.openPreferences || locations.documentsFolder.isEmpty()) {
        const bool home = !platform::homeFolder().isEmpty();
        const QString config = platform::configFolder();
        const QString documents = platform::documentsFolder();
        if (!locations.openPreferences && !(home && platform::isUserOwnedLocation(config)))
            noSettings = home ? QDir::toNativeSeparators(config) + QStringLiteral(" is not a folder of yours")
                              : QStringLiteral("no home folder is set");
        if (locations.documentsFolder.isEmpty() && !(home && platform::isUserOwnedLocation(documents)))
            noHistory = home ? (documents.isEmpty() ? QStringLiteral("there is no Documents folder")
                                                    : QDir::toNativeSeparators(documents) + QStringLiteral(" is not a folder of yours"))
                             : QStringLiteral("no home folder is set");
    }
    if (!locations.documentsFolder.isEmpty() && !platform::isUserOwnedLocation(locations.documentsFolder))
        noHistory = QDir::toNativeSeparators(locations.documentsFolder) + QStringLiteral(" is not a folder of yours");

    loadGuarded("SettingsStore", [&] {
        if (!noSettings.isEmpty())
            SettingsStore::instance().load(nullptr);
        else if (locations.openPreferences)
            SettingsStore::instance().load(locations.openPreferences());
        else
            SettingsStore::instance().load();
    }, [] { SettingsStore::instance().load(nullptr); });
    loadGuarded("MaterialStore", [&] {
        if (!noSettings.isEmpty())
            MaterialStore::instance().load(nullptr);
        else if (locations.openPreferences)
            MaterialStore::instance().load(locations.openPreferences());
        else
            MaterialStore::instance().load();
    }, [] { MaterialStore::instance().load(nullptr); });
    loadGuarded("HistoryStore", [&] {
        if (!noHistory.isEmpty())
            HistoryStore::instance().loadInMemory(noHistory);
        else if (!locations.documentsFolder.isEmpty())
            HistoryStore::instance().load(locations.documentsFolder);
        else
            HistoryStore::instance().load();
    }, [] {});
    // The job list lives beside the history, or in memory with it.
    loadGuarded("JobListStore", [&] {
        if (!noHistory.isEmpty())
            JobListStore::instance().loadInMemory();
        else if (!locations.documentsFolder.isEmpty())
            JobListStore::instance().load(locations.documentsFolder);
        else
            JobListStore::instance().load();
    }, [] {});

    // Said once; the history's words cover the settings too when neither has a place.
    if (!noHistory.isEmpty())
        SnackHost::instance().show(HistoryStore::instance().saveError());
    else if (!noSettings.isEmpty())
        SnackHost::instance().show(QStringLiteral("Your settings cannot be saved: ") + noSettings + QLatin1Char('.'));
}

WindowFit fitWindow(QSize wanted, QSize minimum, const QRect& available)
{
    if (available.isEmpty())
        return {QRect(QPoint(0, 0), wanted), minimum};
    const QSize min = minimum.boundedTo(available.size());
    const QSize size = wanted.boundedTo(available.size()).expandedTo(min);
    QRect geometry(QPoint(0, 0), size);
    geometry.moveCenter(available.center());
    return {geometry, min};
}

QQuickWindow* openWindow(QQmlApplicationEngine& engine)
{
    platform::installAccessibility();
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.load(QUrl(QStringLiteral("qrc:/Velmora/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return nullptr;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (window && window->screen()) {
        const WindowFit fit = fitWindow(window->size(), window->minimumSize(), window->screen()->availableGeometry());
        window->setMinimumSize(fit.minimum);
        window->setGeometry(fit.geometry);
    }
    platform::onTerminationSignals([] { emit VelmoraAppState::instance().terminationRequested(); });
    return window;
}

void setWindowIconAfterFirstFrame(QQuickWindow& window)
{
    // Drawing every size of the icon takes a few milliseconds the first frame need not wait for;
    // the desktop shows the menu entry's icon until then.
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [] { QGuiApplication::setWindowIcon(appLogoIcon()); },
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
}

void startUpdateCheckAfterFirstFrame(QQuickWindow& window)
{
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [&window] { QTimer::singleShot(0, &window, [] { UpdateService::check(false); }); },
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
}

} // namespace velmora
