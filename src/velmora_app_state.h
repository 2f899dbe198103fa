#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include "services/theme_manager.h"

class QQmlEngine;
class QJSEngine;

namespace velmora {

namespace platform {
class ColorSchemePortal;
}

class SettingsStore;

// State of the window root: which theme is applied, following the settings and, for "system",
// the operating system's light or dark palette while the program runs.
//
// A theme change is two-phase so the window can cross-fade: themeChangeStarting() lets the root
// snapshot the current frame, then commitTheme() switches the colours (a fallback timer commits
// if no frame comes, e.g. a hidden window).
class VelmoraAppState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AppState)
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark NOTIFY themeChanged)
    Q_PROPERTY(bool animateChanges READ animateChanges WRITE setAnimateChanges NOTIFY animateChangesChanged)
    // True after a navigation key, false after a mouse press or touch: focus rings show only while
    // the user moves by keyboard, as desktops do.
    Q_PROPERTY(bool keyboardNavigation READ keyboardNavigation NOTIFY keyboardNavigationChanged)
    // True while the focus is in an open list, menu or dialog: tooltips stay away from them.
    Q_PROPERTY(bool focusInPopup READ focusInPopup NOTIFY focusInPopupChanged)
    Q_PROPERTY(QColor primary READ primary NOTIFY themeChanged)
    Q_PROPERTY(QColor surface READ surface NOTIFY themeChanged)
    Q_PROPERTY(QColor background READ background NOTIFY themeChanged)
    Q_PROPERTY(QColor titleBar READ titleBar NOTIFY themeChanged)
    Q_PROPERTY(QColor titleBarText READ titleBarText NOTIFY themeChanged)
    Q_PROPERTY(QColor card READ card NOTIFY themeChanged)
    Q_PROPERTY(QColor fieldFill READ fieldFill NOTIFY themeChanged)
    Q_PROPERTY(QColor fieldOutline READ fieldOutline NOTIFY themeChanged)
    Q_PROPERTY(QColor divider READ divider NOTIFY themeChanged)
    Q_PROPERTY(QColor text READ text NOTIFY themeChanged)
    Q_PROPERTY(QColor textSecondary READ textSecondary NOTIFY themeChanged)
    Q_PROPERTY(QColor emphasisText READ emphasisText NOTIFY themeChanged)
    Q_PROPERTY(QColor signalIcon READ signalIcon NOTIFY themeChanged)
    Q_PROPERTY(QColor inputOutline READ inputOutline NOTIFY themeChanged)
    Q_PROPERTY(QColor focusOutline READ focusOutline NOTIFY themeChanged)
    Q_PROPERTY(QColor error READ error NOTIFY themeChanged)
    Q_PROPERTY(QColor filledButton READ filledButton NOTIFY themeChanged)
    Q_PROPERTY(QColor onFilledButton READ onFilledButton NOTIFY themeChanged)
    Q_PROPERTY(QColor snackBackground READ snackBackground NOTIFY themeChanged)
    Q_PROPERTY(QColor snackText READ snackText NOTIFY themeChanged)
    Q_PROPERTY(QColor densityBackground READ densityBackground CONSTANT)
    Q_PROPERTY(qreal cardRadius READ cardRadius CONSTANT)
    Q_PROPERTY(qreal fieldRadius READ fieldRadius CONSTANT)
    Q_PROPERTY(qreal titleSize READ titleSize CONSTANT)
    Q_PROPERTY(QColor tileStart READ tileStart CONSTANT)
    Q_PROPERTY(QColor tileEnd READ tileEnd CONSTANT)
    Q_PROPERTY(QColor emphasis READ emphasis CONSTANT)
    Q_PROPERTY(QColor signal READ signalColor CONSTANT)

public:
    explicit VelmoraAppState(SettingsStore& settings, QObject* parent = nullptr);

    static VelmoraAppState& instance();
    static VelmoraAppState* create(QQmlEngine*, QJSEngine*);

    const Theme& theme() const { return m_dark ? ThemeManager::dark() : ThemeManager::light(); }
    bool dark() const { return m_dark; }
    bool keyboardNavigation() const { return m_keyboardNavigation; }
    bool focusInPopup() const { return m_focusInPopup; }
    bool animateChanges() const { return m_animate; }
    // Off: theme changes apply at once; one still waiting for its fade is applied now.
    void setAnimateChanges(bool on);
    Q_INVOKABLE void setKeyboardNavigation(bool on);
    // The user's text (a name, a material) set inside the program's words, isolated so its own
    // direction marks turn nothing around it.
    Q_INVOKABLE QString isolated(const QString& text) const;
    // What a paste would put in, to tell whether it fits a field.
    Q_INVOKABLE QString clipboardText() const;
    QColor primary() const { return theme().primary; }
    QColor surface() const { return theme().surface; }
    QColor background() const { return theme().background; }
    QColor titleBar() const { return theme().titleBar; }
    QColor titleBarText() const { return theme().titleBarText; }
    QColor card() const { return theme().card; }
    QColor fieldFill() const { return theme().fieldFill; }
    QColor fieldOutline() const { return theme().fieldOutline; }
    QColor divider() const { return theme().divider; }
    QColor text() const { return theme().text; }
    QColor textSecondary() const { return theme().textSecondary; }
    QColor emphasisText() const { return theme().emphasisText; }
    QColor signalIcon() const { return theme().signalIcon; }
    QColor inputOutline() const { return theme().inputOutline; }
    QColor focusOutline() const { return theme().focusOutline; }
    QColor error() const { return theme().error; }
    QColor filledButton() const { return theme().filledButton; }
    QColor onFilledButton() const { return theme().onFilledButton; }
    QColor snackBackground() const { return theme().snackBackground; }
    QColor snackText() const { return theme().snackText; }
    QColor densityBackground() const { return ThemeManager::densityBackground(); }
    qreal cardRadius() const { return theme().cardRadius; }
    qreal fieldRadius() const { return theme().fieldRadius; }
    qreal titleSize() const { return theme().titleSize; }
    QColor tileStart() const { return ThemeManager::tileStart(); }
    QColor tileEnd() const { return ThemeManager::tileEnd(); }
    QColor emphasis() const { return ThemeManager::emphasis(); }
    QColor signalColor() const { return ThemeManager::signal(); }

    // The operating system's preference as far as the platform reports it (its palette).
    // The desktop's preference: the settings portal's colour scheme where one answers, else
    // whether the palette is dark.
    bool systemPrefersDark() const;
    // Follows this portal from now on (the user's session bus by default; tests give their own).
    void usePortal(platform::ColorSchemePortal* portal);

    Q_INVOKABLE void commitTheme();

signals:
    void themeChanged();
    void themeChangeStarting();
    void animateChangesChanged();
    void keyboardNavigationChanged();
    void focusInPopupChanged();
    // SIGTERM or SIGINT: the window closes without a question, writing what is pending.
    void terminationRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onSettings();
    bool wantDark() const;

    SettingsStore& m_settings;
    bool m_dark = false;
    bool m_pendingDark = false;
    bool m_pending = false;
    bool m_animate = false;
    bool m_keyboardNavigation = false;
    bool m_focusInPopup = false;
    void onFocusObject(QObject* focus);
    QPointer<platform::ColorSchemePortal> m_portal;
    QTimer m_commitFallback;
};

} // namespace velmora
