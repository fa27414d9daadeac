/*
 * Follows host calls in both directions. A typed call goes to the bound host as a method name with
 * boxed arguments, and the boxed answer is unpacked to the asked type, or the caller's fallback
 * stands in. The other way, messages posted by the host wait in a queue until deliver hands each
 * to the object it names. The current activity and that queue are shared by the whole process, so
 * the tests using them reset them.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/HostActivity.h"
#include "engine/platform/HostMessages.h"
#include "engine/platform/NoHost.h"
#include "engine/platform/ScriptedHost.h"

#include <gtest/gtest.h>

#include <thread>

using namespace eng;

TEST(HostActivityTest, TypedCallsUseTheAnswerOrTheFallback) {
    ScriptedHost host;
    host.answer("flag", HostValue{true});
    host.answer("count", HostValue{std::int32_t{42}});
    host.answer("ratio", HostValue{2.5f});
    host.answer("inches", HostValue{5.5});
    // Holds an int where a bool is asked for below. Nothing converts 1 to true: the call returns
    // its fallback and logs the mismatch.
    host.answer("wrongKind", HostValue{std::int32_t{1}});

    EXPECT_TRUE(host.callBool("flag", {}, false));
    EXPECT_EQ(host.callInt("count", {}, -1), 42);
    EXPECT_FLOAT_EQ(host.callFloat("ratio", {}, 0.f), 2.5f);
    EXPECT_DOUBLE_EQ(host.callDouble("inches", {}, -1.0), 5.5);
    EXPECT_EQ(host.callInt("unanswered", {}, -7), -7);

    LogCapture log;
    EXPECT_FALSE(host.callBool("wrongKind", {}, false));
    EXPECT_TRUE(log.contains("wrongKind answered with another type than bool"));
}

TEST(HostActivityTest, ScriptedHostRecordsBoxedArgumentsAndResultTypes) {
    ScriptedHost host;
    host.answer("echo", [](const HostArgs& args) { return HostValue{std::get<std::int32_t>(args.at(0)) * 2}; });
    // The argument types are spelled out because std::get below accepts only the exact alternative
    // held.
    host.call("notify", {std::int32_t{1}, std::int64_t{259200000}, std::string("hi")});
    EXPECT_EQ(host.callInt("echo", {std::int32_t{21}}, 0), 42);

    ASSERT_EQ(host.calls().size(), 2u);
    const auto& c = host.calls()[0];
    EXPECT_EQ(c.method, "notify");
    EXPECT_EQ(c.result, HostResult::None);
    ASSERT_EQ(c.args.size(), 3u);
    EXPECT_EQ(std::get<std::int32_t>(c.args[0]), 1);
    EXPECT_EQ(std::get<std::int64_t>(c.args[1]), 259200000);
    EXPECT_EQ(std::get<std::string>(c.args[2]), "hi");
    EXPECT_EQ(host.calls()[1].result, HostResult::Int);
    // Methods are listed in call order, so notify comes first although only echo had an answer
    // registered.
    EXPECT_EQ(host.methods(), (std::vector<std::string>{"notify", "echo"}));
    EXPECT_EQ(describeHostArg(c.args[1]), "long 259200000");
}

TEST(HostActivityTest, ThePlayerClassHoldsNoHostUntilOneBinds) {
    auto& playerClass = HostPlayerClass::get();
    playerClass.setCurrentActivity(nullptr);
    // With no activity set this is still a real object whose invoke answers nothing, so callers
    // need no null check. Only an unknown static name gives null.
    auto none = playerClass.getStatic("currentActivity");
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->isHost());
    EXPECT_FALSE(none->invoke("anything", {}, HostResult::Int).has_value());

    auto host = std::make_shared<ScriptedHost>();
    playerClass.setCurrentActivity(host);
    EXPECT_EQ(playerClass.getStatic("currentActivity"), host);
    EXPECT_EQ(playerClass.getStatic("somethingElse"), nullptr);
    playerClass.setCurrentActivity(nullptr);
}

namespace {
struct Listener : Component {
    std::vector<std::pair<std::string, std::string>> got;
    bool onMessage(const std::string& method, const std::string& argument) override {
        // Returning false makes deliver log the message as unhandled and leave it out of its
        // count.
        if (method == "ignored") return false;
        got.emplace_back(method, argument);
        return true;
    }
};
} // namespace

TEST(HostMessagesTest, MessagesReachTheNamedObjectInOrderOnDelivery) {
    Engine e({std::make_shared<ManualClock>(1.0 / 60), eng::PHYSICS_STEP});
    auto* listener = e.createObject("Platform")->addComponent<Listener>();
    HostMessages::clear();

    // The host may post from its own thread.
    std::thread t([] {
        HostMessages::post("Platform", "setVideoButton", "1");
        HostMessages::post("Platform", "videoReward");
    });
    // Joining before the next post fixes the queue order across the two threads.
    t.join();
    HostMessages::post("Nobody", "videoReward");
    HostMessages::post("Platform", "ignored");
    EXPECT_TRUE(listener->got.empty());

    LogCapture log;
    // Four messages are queued and two count: one names a missing object, one is refused. All four
    // leave the queue.
    EXPECT_EQ(HostMessages::deliver(e), 2);
    EXPECT_EQ(listener->got, (std::vector<std::pair<std::string, std::string>>{{"setVideoButton", "1"}, {"videoReward", ""}}));
    EXPECT_TRUE(log.contains("no object 'Nobody'"));
    EXPECT_TRUE(log.contains("'Platform' does not handle ignored"));
    EXPECT_EQ(HostMessages::pending(), 0u);
}
