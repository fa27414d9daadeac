#include "game/analytics/AppAnalyticsCollectorRunner.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/net/HttpClient.h"
#include "game/analytics/AppAnalyticsCollector.h"

AppAnalyticsCollectorRunner* AppAnalyticsCollectorRunner::instance = nullptr;

AppAnalyticsCollectorRunner* AppAnalyticsCollectorRunner::Ensure() {
    if (instance) return instance;
    eng::Engine* engine = eng::Engine::current();
    if (!engine) return nullptr;
    eng::Object* object = engine->createObject("AppAnalyticsCollectorRunner");
    // The queue outlives every scene, so its loop must too.
    object->dontDestroyOnLoad();
    AppAnalyticsCollectorRunner* runner = object->addComponent<AppAnalyticsCollectorRunner>();
    if (!instance) instance = runner;
    return runner;
}

void AppAnalyticsCollectorRunner::awake() {
    if (!instance) instance = this;
}

void AppAnalyticsCollectorRunner::update() {
    // Runs whatever the time scale: a request sent before a pause still completes during it.
    if (AppAnalyticsCollector::_http) AppAnalyticsCollector::_http->poll();
}

void AppAnalyticsCollectorRunner::onDestroy() {
    if (instance != this) return;
    instance = nullptr;
    AppAnalyticsCollector::OnRunnerDestroyed();
}
