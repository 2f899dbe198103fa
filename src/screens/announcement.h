#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

namespace velmora {

// A text a screen reader is told as a notification: shown with its text, then taken out of the
// reader's tree again after a while. `changed` runs whenever the text or whether it shows changes.
class Announcement {
public:
    static constexpr int shownMs = 4000;

    Announcement(QObject* owner, std::function<void()> changed) : m_changed(std::move(changed))
    {
        m_end.setSingleShot(true);
        m_end.setInterval(shownMs);
        QObject::connect(&m_end, &QTimer::timeout, owner, [this] {
            m_showing = false;
            m_changed();
        });
    }

    void tell(const QString& text)
    {
        // Hidden, then shown with the new text: a reader hears it also when the text repeats.
        m_showing = false;
        m_changed();
        m_text = text;
        m_showing = true;
        m_changed();
        m_end.start();
    }

    const QString& text() const { return m_text; }
    bool showing() const { return m_showing; }

private:
    std::function<void()> m_changed;
    QTimer m_end;
    QString m_text;
    bool m_showing = false;
};

} // namespace velmora
