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
    m_text = text;
    ++m_serial;
    emit messageChanged();
}

void SnackHost::dismiss()
{
    if (m_text.isEmpty())
        return;
    m_text.clear();
    emit messageChanged();
}

} // namespace velmora
