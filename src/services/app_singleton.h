#pragma once

#include <QJSEngine>

class QQmlEngine;

namespace velmora {

// One object for the whole program, also the one QML is given (a QML_SINGLETON finds create()
// here). It lives until the process ends, so nothing that runs at exit finds it gone.
template <class T>
class AppSingleton {
public:
    static T& instance()
    {
        static T* object = new T(nullptr);
        return *object;
    }
    static T* create(QQmlEngine*, QJSEngine*)
    {
        QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
        return &instance();
    }
};

} // namespace velmora
