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
    m_text = text;
    m_actionText = action ? actionText : QString();
    m_action = std::move(action);
    ++m_serial;
    emit messageChanged();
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
    if (m_text.isEmpty())
        return;
    m_text.clear();
    m_actionText.clear();
    m_action = {};
    emit messageChanged();
}

} // namespace velmora
