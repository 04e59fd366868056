/*
 * Raises SIGTERM and then SIGHUP while a TerminationSignal guard is alive, and checks that its
 * callback runs once, later on the event loop rather than during raise.
 */
#include "platform/TerminationSignal.h"

#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

namespace {

TEST(TerminationSignal, ARequestToEndArrivesOnTheMainThread)
{
    for (int sig : { SIGTERM, SIGHUP }) {
        int calls = 0;
        {
            TerminationSignal guard([&] { ++calls; });
            ASSERT_EQ(::raise(sig), 0);
            EXPECT_EQ(calls, 0) << "not inside the signal handler";
            EXPECT_TRUE(QTest::qWaitFor([&] { return calls == 1; }, 2000));
        }
    }
}

} // namespace
