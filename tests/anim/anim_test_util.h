#pragma once
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationEvents.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace animtest {

using Json = nlohmann::json;

// A component that keeps every animation event it hears, with the game time of the frame.
struct Receiver : ll::Component {
    struct Heard {
        std::string name;
        double time;
        int frame;
        ll::AnimationEventArgs args;
    };
    std::vector<Heard> heard;
    void OnAnim(const ll::AnimationEventArgs& a) {
        heard.push_back({a.name, ll::Time::time, ll::Time::frameCount, a});
    }
    int Count(const std::string& name) const {
        int n = 0;
        for (auto& h : heard) n += h.name == name;
        return n;
    }
};

// A clip rotating the node itself; events as {time, name} pairs.
inline Json ClipJson(float length, bool loop, const std::vector<std::pair<float, std::string>>& events = {}) {
    Json events_ = Json::array();
    for (auto& [t, n] : events) events_.push_back({{"time", t}, {"name", n}});
    return {{"length", length},
            {"loop", loop},
            {"tracks",
             {{{"path", ""},
               {"property", "localRotation"},
               {"keys", {{{"time", 0}, {"value", 0}}, {{"time", length}, {"value", 90}}}}}}},
            {"events", events_}};
}

class AnimFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ll::Time::Reset();
        ll::AnimationEvents::Clear();
        ll::AnimationEvents::ClearWarnings();
        ll::Log::StartCapture();
        for (const char* n : {"Tick", "Start", "Hit", "Wave"})
            ll::AnimationEvents::Register<Receiver>(n, &Receiver::OnAnim);
        figure = scene.CreateNode("Figure");
        arm = scene.CreateNode("Arm", figure);
        forearm = scene.CreateNode("Forearm", arm);
        receiver = figure->AddComponent<Receiver>();
        animator = figure->AddComponent<ll::Animator>();
    }
    void TearDown() override {
        ll::Log::StopCapture();
        ll::AnimationEvents::Clear();
        ll::AnimationBindings::setSprite = nullptr;
    }

    void AddClip(const std::string& name, const Json& j) {
        ASSERT_TRUE(clips.LoadString(j.dump(), name, name + ".json")) << j.dump();
    }
    std::shared_ptr<const ll::AnimatorController> Controller(const Json& j) {
        ll::ControllerLibrary lib(clips);
        EXPECT_TRUE(lib.LoadString(j.dump(), "test", "test_controller.json"));
        return lib.Find("test");
    }
    void Use(const Json& controller) { animator->SetController(Controller(controller)); }
    void Frames(int n, float dt = 1 / 60.f) {
        for (int i = 0; i < n; ++i) scene.Frame(dt);
    }
    int CapturedWith(const std::string& text) const {
        int n = 0;
        for (auto& l : ll::Log::Captured()) n += l.find(text) != std::string::npos;
        return n;
    }

    ll::AnimationClipLibrary clips;
    ll::Scene scene;
    ll::Node* figure = nullptr;
    ll::Node* arm = nullptr;
    ll::Node* forearm = nullptr;
    Receiver* receiver = nullptr;
    ll::Animator* animator = nullptr;
};

}  // namespace animtest
