#include "services/update_service.h"

#include <QJSEngine>

#include "platform/logging.h"

namespace velmora {

int UpdateService::s_checksStarted = 0;

UpdateService& UpdateService::instance()
{
    static UpdateService* service = new UpdateService;
    return *service;
}

UpdateService* UpdateService::create(QQmlEngine*, QJSEngine*)
{
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

void UpdateService::setNavigatorKey(QQuickItem* stack)
{
    if (m_navigator == stack)
        return;
    m_navigator = stack;
    emit navigatorKeyChanged();
}

void UpdateService::check(bool manual)
{
    ++s_checksStarted;
    // The feed client is not wired in yet; the start-up call site is.
    qCDebug(lcVelmora) << "Update check requested, manual:" << manual;
}

} // namespace velmora
