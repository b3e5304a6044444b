#pragma once

#include "RoadBuilds.h"
#include "WaylandBench.h"
#include "support/TestHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

// The builds' programs, copied where the session's user can run them; "current" points at the
// build under measure, whose command the hot key runs.
class BuildCopies {
public:
    explicit BuildCopies(const QList<RoadBuild>& builds)
    {
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                               | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        for (const RoadBuild& build : builds) {
            QDir().mkpath(folderOf(build));
            QFile::setPermissions(folderOf(build), QFile::permissions(m_dir.path()));
            for (const char* program : {"tavelin", "tavelin-capture"}) {
                const QString copy = folderOf(build) + "/" + program;
                m_isComplete = m_isComplete && QFile::copy(build.directory + "/" + program, copy)
                    && QFile::setPermissions(copy, QFile::permissions(m_dir.path()));
            }
        }
    }
    bool isComplete() const { return m_dir.isValid() && m_isComplete; }
    QString folderOf(const RoadBuild& build) const { return m_dir.filePath(build.name); }
    QString current() const { return m_dir.filePath("current"); }
    void makeCurrent(const RoadBuild& build) const
    {
        QFile::remove(current());
        QFile::link(folderOf(build), current());
    }

private:
    QTemporaryDir m_dir {QStringLiteral("/tmp/tavelin-wayland-road-XXXXXX")};
    bool m_isComplete = true;
};

// The main() of a benchmark of builds: the programs' own settings and folders, copies of the
// builds named on the command line, then `run` with them; its exit status.
inline int runWithBuildCopies(int argc, char** argv,
                              const std::function<int(const QList<RoadBuild>&, BuildCopies&)>& run)
{
    // The programs under measure get their own settings and folders, never the user's.
    TestHome::install();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const QList<RoadBuild> builds = roadBuilds(argc, argv);
    BuildCopies copies(builds);
    if (!copies.isComplete()) {
        std::fprintf(stderr, "cannot copy the builds' programs\n");
        return 1;
    }
    return run(builds, copies);
}

// The same for a Wayland benchmark: the benchmarks that `registerRuns` registers for the
// copies, run in one sway session whose hot key runs the current copy's command.
inline int runBuildCopiesInSession(int argc, char** argv,
                                   const std::function<void(const QList<RoadBuild>&, BuildCopies&)>& registerRuns)
{
    return runWithBuildCopies(argc, argv, [&registerRuns](const QList<RoadBuild>& builds, BuildCopies& copies) {
        registerRuns(builds, copies);
        return WaylandBench::runInSession(copies.current());
    });
}
