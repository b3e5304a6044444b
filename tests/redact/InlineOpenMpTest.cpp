/*
 * Checks that InlineOpenMp::takeOver makes a library's parallel regions run on the calling thread,
 * and that a library it refuses keeps its team of four. Two fixture libraries are used, one with
 * sections and one with a loop, each identified by the address of a function inside it.
 * ImportRedirect is also tested directly, for its all-or-nothing rule.
 */
#include "redact/reader/ImportRedirect.h"
#include "redact/reader/InlineOpenMp.h"
#include "openmp/Loop.h"
#include "openmp/Regions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <latch>
#include <thread>

namespace {

const void* regionsLibrary()
{
    return reinterpret_cast<const void*>(&fixture_team_size);
}

const void* loopLibrary()
{
    return reinterpret_cast<const void*>(&fixture_loop_team_size);
}

// Runs the sections region `calls` times on this thread; every section must have run once per
// call, in order, here.
void expectSectionsRunHere(int calls)
{
    // Zeroed and local to this call, so the run counts start at 0 and each thread counts only its
    // own.
    std::array<FixtureSection, 3> sections{};
    for (int call = 0; call < calls; ++call) {
        fixture_sections(sections.data());
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(sections[i].runs, call + 1) << "section " << i;
            ASSERT_EQ(sections[i].order, i);
            ASSERT_TRUE(pthread_equal(sections[i].thread, pthread_self()));
        }
    }
}

}

TEST(InlineOpenMp, RunsEveryRegionOfATakenOverLibraryOnTheCallingThread)
{
    ASSERT_TRUE(InlineOpenMp::takeOver(regionsLibrary()));
    EXPECT_EQ(fixture_team_size(), 1);
    expectSectionsRunHere(1);
    // Each thread hands out the sections of its own region, however the two interleave.
    std::latch start(2);
    // The latch holds each thread until both have arrived, so that their many short regions
    // overlap.
    const auto runMany = [&start] {
        start.arrive_and_wait();
        expectSectionsRunHere(200000);
    };
    std::thread first(runMany), second(runMany);
    first.join();
    second.join();
}

TEST(InlineOpenMp, LeavesALibraryThatSharesWorkOtherwiseToTheRuntime)
{
    const std::vector<std::string> imports = ImportRedirect::importedFunctions(loopLibrary());
    // Makes sure the fixture really imports a GOMP_loop function; without one the refusal below
    // would prove nothing about loops.
    ASSERT_TRUE(std::any_of(imports.begin(), imports.end(), [](const std::string& name) { return name.starts_with("GOMP_loop"); }));
    EXPECT_FALSE(InlineOpenMp::takeOver(loopLibrary()));
    EXPECT_EQ(fixture_loop_team_size(), 4);
}

TEST(ImportRedirect, ChangesNothingUnlessEveryNameIsImported)
{
    // Does nothing, not even call the region's body, so a GOMP_parallel redirected by mistake
    // would keep the region from running and its team of 4 from being reported.
    const auto replaced = +[](void (*)(void*), void*, unsigned, unsigned, unsigned) {};
    const std::map<std::string, void*> replacements = {
        {"GOMP_parallel", reinterpret_cast<void*>(replaced)},
        {"a_function_nobody_imports", reinterpret_cast<void*>(replaced)},
    };
    EXPECT_FALSE(ImportRedirect::redirect(loopLibrary(), replacements));
    EXPECT_EQ(fixture_loop_team_size(), 4);

    // A stack address lies in no loaded library, so there are no imports to list or redirect.
    int onTheStack = 0;
    EXPECT_TRUE(ImportRedirect::importedFunctions(&onTheStack).empty());
    EXPECT_FALSE(ImportRedirect::redirect(&onTheStack, replacements));
}
