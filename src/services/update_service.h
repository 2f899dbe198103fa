#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace velmora {

// Reaches the window's screen stack from anywhere (navigatorKey) and runs the update check.
class UpdateService : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QQuickItem* navigatorKey READ navigatorKey WRITE setNavigatorKey NOTIFY navigatorKeyChanged)

public:
    static UpdateService& instance();
    static UpdateService* create(QQmlEngine*, QJSEngine*);

    QQuickItem* navigatorKey() const { return m_navigator; }
    void setNavigatorKey(QQuickItem* stack);

    // Checks the version feed. The silent start-up check passes manual = false.
    static void check(bool manual);
    static int checksStarted() { return s_checksStarted; }

signals:
    void navigatorKeyChanged();

private:
    UpdateService() = default;

    QPointer<QQuickItem> m_navigator;
    static int s_checksStarted;
};

} // namespace velmora
