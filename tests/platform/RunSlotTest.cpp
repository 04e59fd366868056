/*
 * Checks that RunSlot runs a body, catches whatever the body throws, and shows an error box
 * through the prompter only when there is text to tell. Each failing case runs under both a named
 * and an empty caption, and a ScriptedPrompter is set to expect either one box or none.
 */
#include "platform/Error.h"
#include "platform/Prompter.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>
#include <new>
#include <stdexcept>

namespace {

// What leaves a slot's body, and what the user is told of it.
struct Case {
    // Names the case in the trace that a failed check prints.
    const char* what;
    std::function<void()> fail;
    QString told; // empty: no box
};

TEST(RunSlot, AnErrorLeavingTheBodyEndsInTheErrorBoxAndTheCallerGoesOn)
{
    const Case cases[] = {
        { "the program's own error", [] { throw DatorkaError(QStringLiteral("Soubor nelze uložit")); },
            QStringLiteral("Soubor nelze uložit") },
        { "memory that ran out", [] { throw std::bad_alloc(); },
            QString::fromUtf8("Pro tuto operaci není dost volné paměti; operace byla přerušena.") },
        { "a library's error", [] { throw std::runtime_error("vector::reserve"); }, QStringLiteral("vector::reserve") },
        { "an error with nothing to tell", [] { throw DatorkaError(QString()); }, QString() },
    };
    // Both a named and an empty caption are tried, so the box must carry whatever caption RunSlot
    // was given.
    for (const QString& caption : { QStringLiteral("Datorka"), QString() }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            ScriptedPrompter prompter;
            // A box is scripted only where one is expected; the size check below shows that no box
            // appeared in the other cases.
            if (!c.told.isEmpty())
                prompter.expectMessage(c.told, Answer::Ok, QList { Answer::Ok });
            bool before = false;
            bool after = false;
            // The flags show that the body started and stopped at the throw, while RunSlot itself
            // returns normally to the test.
            RunSlot(prompter, caption, [&] {
                before = true;
                c.fail();
                after = true;
            });
            EXPECT_TRUE(before);
            EXPECT_FALSE(after) << "the body goes no further than the error";
            EXPECT_TRUE(prompter.done());
            ASSERT_EQ(prompter.shown().size(), c.told.isEmpty() ? 0 : 1);
            if (!c.told.isEmpty()) {
                EXPECT_EQ(prompter.shown()[0].caption, caption);
                EXPECT_EQ(prompter.shown()[0].messageKind, MessageKind::Error);
            }
        }
    }
}

TEST(RunSlot, ABodyThatSucceedsShowsNothing)
{
    ScriptedPrompter prompter;
    int runs = 0;
    RunSlot(prompter, QStringLiteral("Datorka"), [&] { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(prompter.shown().isEmpty());
}

} // namespace
