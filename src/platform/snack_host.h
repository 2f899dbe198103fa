#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace velmora {

// The one place that tells the user something in passing: any screen or service calls
// SnackHost::instance().show(text); the window root shows it at the foot of the window.
// A new message replaces whatever is shown or waiting.
class SnackHost : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString text READ text NOTIFY messageChanged)
    Q_PROPERTY(int serial READ serial NOTIFY messageChanged)

public:
    static SnackHost& instance();
    static SnackHost* create(QQmlEngine*, QJSEngine*);

    QString text() const { return m_text; }
    int serial() const { return m_serial; }  // grows with every message, also a repeated text

    Q_INVOKABLE void show(const QString& text);
    Q_INVOKABLE void dismiss();  // the shown message is done (timed out or closed)

signals:
    void messageChanged();

private:
    SnackHost() = default;

    QString m_text;
    int m_serial = 0;
};

} // namespace velmora
