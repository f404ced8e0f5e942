#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EventChannel.h"

namespace ll {
namespace {

TEST(EventChannel, OneHandlerPerKeyAndChangesDuringAnInvocationWait) {
    EventChannel<int> channel;
    std::vector<std::string> log;
    int a = 0, b = 0, c = 0;
    channel.Subscribe(&a, [&](int v) { log.push_back("a" + std::to_string(v)); });
    // Set up again (a pooled object's next life): replaces, never adds.
    channel.Subscribe(&a, [&](int v) { log.push_back("A" + std::to_string(v)); });
    channel.Subscribe(&b, [&](int v) {
        log.push_back("b" + std::to_string(v));
        channel.Unsubscribe(&a);
        channel.Subscribe(&c, [&](int w) { log.push_back("c" + std::to_string(w)); });
    });
    EXPECT_EQ(channel.size(), 2u);
    channel.Invoke(1);
    channel.Invoke(2);
    EXPECT_EQ(log, (std::vector<std::string>{"A1", "b1", "b2", "c2"}));
    EXPECT_FALSE(channel.Has(&a));
    EXPECT_TRUE(channel.Has(&c));
    channel.Clear();
    EXPECT_EQ(channel.size(), 0u);
}

}  // namespace
}  // namespace ll
