#pragma once

#include <QObject>
#include <QRectF>
#include <QString>
#include <functional>
#include <vector>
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
    // The message's one action ("Undo"), or empty.
    Q_PROPERTY(QString actionText READ actionText NOTIFY messageChanged)
    // What the current screen needs to stay uncovered (CALCULATE, the job list's totals), in window
    // coordinates; the message goes above it when it would cover it. Empty: nothing.
    Q_PROPERTY(QRectF keepClear READ keepClear WRITE setKeepClear NOTIFY keepClearChanged)

public:
    static SnackHost& instance();
    static SnackHost* create(QQmlEngine*, QJSEngine*);

    QString text() const { return m_text; }
    int serial() const { return m_serial; }  // grows with every message, also a repeated text

    QString actionText() const { return m_actionText; }
    QRectF keepClear() const { return m_keepClear; }
    void setKeepClear(const QRectF& rect);

    Q_INVOKABLE void show(const QString& text);
    // A message with an action: the action runs at most once, when the user takes it.
    void show(const QString& text, const QString& actionText, std::function<void()> action);
    // A message with Undo that stacks: shown over an earlier such message that still shows, its
    // Undo takes this one back and shows the earlier message again, so each comes back in
    // reverse order while its message shows. Any other message, a dismissal or the time running
    // out ends the stack.
    void showUndo(const QString& text, std::function<void()> undo);
    Q_INVOKABLE void act();      // the user took the action; the message goes
    Q_INVOKABLE void dismiss();  // the shown message is done (timed out or closed)

signals:
    void messageChanged();
    void keepClearChanged();

private:
    SnackHost() = default;

    QString m_text;
    QString m_actionText;
    std::function<void()> m_action;
    struct Undo {
        QString text;
        std::function<void()> undo;
    };
    std::vector<Undo> m_undos;  // the shown message is the last; empty when it is no such message
    int m_serial = 0;
    QRectF m_keepClear;
};

} // namespace velmora
