// Text and events a frame may touch: none of them may reach the heap once set up.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "CountingAllocator.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/ui/UIEvents.h"

namespace ll {
namespace {

uint64_t AllocationsOf(const auto& fn) {
    bench::ScopedAllocationCount count;
    fn();
    return count.Count();
}

TEST(TextAllocTest, ShortLabelsFormatWithoutHeap) {
    std::string out;
    EXPECT_EQ(AllocationsOf([&] { out = Format("Wave {0}/{1}", 3, 10); }), 0u);
    EXPECT_EQ(out, "Wave 3/10");
    EXPECT_EQ(AllocationsOf([&] { out = Format("{:.1f} {} {}", 2.25f, true, 'x'); }), 0u);
    EXPECT_EQ(out, "2.2 true x");
}

TEST(TextAllocTest, MutedLogLinesAreNotFormatted) {
    const LogLevel was = Log::MinLevel();
    Log::SetMinLevel(LogLevel::Error);
    EXPECT_EQ(AllocationsOf([] {
                  Log::Info("Wave {}/{} announced; it starts in {} s, a line longer than any short string", 3,
                            7, 2.5f);
              }),
              0u);
    Log::SetMinLevel(was);
    // A capturing test still sees the line.
    Log::StartCapture();
    Log::Info("Wave {}/{} announced", 3, 7);
    Log::StopCapture();
    EXPECT_TRUE(Log::CapturedContains("Wave 3/7 announced"));
}

TEST(TextAllocTest, InvokingAnEventCopiesNoListener) {
    UIEvent<int> event;
    // Captures too large for a function's own small buffer.
    std::array<int, 8> seen{};
    int calls = 0;
    for (int i = 0; i < 3; ++i)
        event.AddListener([&seen, &calls, i, pad = std::array<double, 4>{}](int v) {
            seen[static_cast<size_t>(i)] += v + static_cast<int>(pad[0]);
            ++calls;
        });
    EXPECT_EQ(AllocationsOf([&] { event.Invoke(2); }), 0u);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(seen[2], 2);
}

TEST(TextAllocTest, ListenersChangedDuringAnInvocationCountFromTheNext) {
    UIEvent<> event;
    std::string order;
    int second = 0;
    event.AddListener([&] {
        order += 'a';
        event.RemoveListener(second);
        event.AddListener([&] { order += 'c'; });
    });
    second = event.AddListener([&] { order += 'b'; });
    event.Invoke();
    EXPECT_EQ(order, "ab");  // the removed one still ran, the added one waits
    event.Invoke();
    EXPECT_EQ(order, "abac");
}

TEST(TextAllocTest, AnEventClosedByItsOwnListenerFinishesTheCall) {
    auto event = std::make_unique<UIEvent<>>();
    int after = 0;
    event->AddListener([&] { event.reset(); });
    event->AddListener([&] { ++after; });
    event->Invoke();
    EXPECT_EQ(after, 1);
}

}  // namespace
}  // namespace ll
