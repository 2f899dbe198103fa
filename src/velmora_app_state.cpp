#include "velmora_app_state.h"

#include "screens/calculator_text.h"

#include <QQuickItem>

#include <QEvent>
#include <QKeyEvent>
#include <QClipboard>
#include <QGuiApplication>
#include <QJSEngine>
#include <QPalette>

#include "platform/color_scheme_portal.h"
#include "services/settings_store.h"

namespace velmora {

VelmoraAppState::VelmoraAppState(SettingsStore& settings, QObject* parent)
    : QObject(parent), m_settings(settings)
{
    m_dark = wantDark();
    m_commitFallback.setSingleShot(true);
    m_commitFallback.setInterval(300);
    connect(&m_commitFallback, &QTimer::timeout, this, &VelmoraAppState::commitTheme);
    connect(&m_settings, &SettingsStore::changed, this, &VelmoraAppState::onSettings);
    if (qApp) {
        qApp->installEventFilter(this);
        connect(qGuiApp, &QGuiApplication::focusObjectChanged, this, &VelmoraAppState::onFocusObject);
    }
}

void VelmoraAppState::onFocusObject(QObject* focus)
{
    bool inPopup = false;
    for (auto* item = qobject_cast<QQuickItem*>(focus); item && !inPopup; item = item->parentItem())
        inPopup = item->inherits("QQuickOverlay");
    if (inPopup == m_focusInPopup)
        return;
    m_focusInPopup = inPopup;
    emit focusInPopupChanged();
}

VelmoraAppState& VelmoraAppState::instance()
{
    static VelmoraAppState* state = [] {
        auto* s = new VelmoraAppState(SettingsStore::instance());
        s->usePortal(&platform::ColorSchemePortal::instance());
        return s;
    }();
    return *state;
}

void VelmoraAppState::usePortal(platform::ColorSchemePortal* portal)
{
    if (m_portal)
        disconnect(m_portal, nullptr, this, nullptr);
    m_portal = portal;
    if (portal) {
        portal->waitForFirstAnswer();
        connect(portal, &platform::ColorSchemePortal::schemeChanged, this, [this] {
            if (m_settings.themeMode() == ThemeSetting::system)
                onSettings();
        });
    }
    onSettings();
}

VelmoraAppState* VelmoraAppState::create(QQmlEngine*, QJSEngine*)
{
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

bool VelmoraAppState::systemPrefersDark() const
{
    if (m_portal) {
        switch (m_portal->scheme()) {
        case platform::ColorSchemePortal::Scheme::dark: return true;
        case platform::ColorSchemePortal::Scheme::light: return false;
        default: break;
        }
    }
    const QPalette palette = QGuiApplication::palette();
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

bool VelmoraAppState::wantDark() const
{
    switch (m_settings.themeMode()) {
    case ThemeSetting::light: return false;
    case ThemeSetting::dark: return true;
    case ThemeSetting::system: break;
    }
    return systemPrefersDark();
}

void VelmoraAppState::onSettings()
{
    const bool want = wantDark();
    if (want == (m_pending ? m_pendingDark : m_dark))
        return;
    m_pendingDark = want;
    m_pending = true;
    if (m_animate) {
        emit themeChangeStarting();
        m_commitFallback.start();
    } else {
        commitTheme();
    }
}

void VelmoraAppState::commitTheme()
{
    m_commitFallback.stop();
    if (!m_pending)
        return;
    m_pending = false;
    if (m_pendingDark == m_dark)
        return;
    m_dark = m_pendingDark;
    emit themeChanged();
}

void VelmoraAppState::setAnimateChanges(bool on)
{
    if (m_animate == on)
        return;
    m_animate = on;
    if (!on)
        commitTheme();
    emit animateChangesChanged();
}

QString VelmoraAppState::isolated(const QString& text) const
{
    return calculator_text::isolated(text);
}

QString VelmoraAppState::clipboardText() const
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text() : QString();
}

void VelmoraAppState::setKeyboardNavigation(bool on)
{
    if (m_keyboardNavigation == on)
        return;
    m_keyboardNavigation = on;
    emit keyboardNavigationChanged();
}

bool VelmoraAppState::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            setKeyboardNavigation(true);
            break;
        default:
            break;
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
        setKeyboardNavigation(false);
        break;
    default:
        break;
    }
    // The platform reports a light/dark switch of the system as a new application palette.
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange
        && m_settings.themeMode() == ThemeSetting::system)
        onSettings();
    return QObject::eventFilter(watched, event);
}

} // namespace velmora
