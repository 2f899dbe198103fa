#include "platform/snack_host.h"

#include <QJSEngine>

namespace velmora {

SnackHost& SnackHost::instance()
{
    static SnackHost* host = new SnackHost;  // lives until the process ends
    return *host;
}

SnackHost* SnackHost::create(QQmlEngine*, QJSEngine*)
{
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

void SnackHost::show(const QString& text)
{
    show(text, {}, {});
}

void SnackHost::show(const QString& text, const QString& actionText, std::function<void()> action)
{
    m_undos.clear();
    m_text = text;
    m_actionText = action ? actionText : QString();
    m_action = std::move(action);
    ++m_serial;
    emit messageChanged();
}

void SnackHost::showUndo(const QString& text, std::function<void()> undo)
{
    std::vector<Undo> undos = std::move(m_undos);  // not empty only while such a message shows
    undos.push_back({text, std::move(undo)});
    show(text, QStringLiteral("Undo"), [] {});  // the action taken is the stack's last
    m_undos = std::move(undos);
}

void SnackHost::setKeepClear(const QRectF& rect)
{
    if (rect == m_keepClear)
        return;
    m_keepClear = rect;
    emit keepClearChanged();
}

void SnackHost::act()
{
    if (!m_undos.empty()) {
        Undo taken = std::move(m_undos.back());
        m_undos.pop_back();
        std::vector<Undo> earlier = std::move(m_undos);
        dismiss();
        const int serial = m_serial;
        taken.undo();
        // The earlier message again, unless the undo had something else to say.
        if (!earlier.empty() && m_serial == serial) {
            show(earlier.back().text, QStringLiteral("Undo"), [] {});
            m_undos = std::move(earlier);
        }
        return;
    }
    std::function<void()> action = std::move(m_action);
    m_action = {};
    m_actionText.clear();
    m_text.clear();
    emit messageChanged();
    if (action)
        action();
}

void SnackHost::dismiss()
{
    m_undos.clear();
    if (m_text.isEmpty())
        return;
    m_text.clear();
    m_actionText.clear();
    m_action = {};
    emit messageChanged();
}

} // namespace velmora
