#pragma once

#include <QByteArray>
#include <QList>
#include <benchmark/benchmark.h>

// Milliseconds after the hot key at which each step of a capture road was first seen; negative
// when never. The steps are the road's own, in the order they happen.
class Marks {
public:
    explicit Marks(const QList<QByteArray>& steps)
        : m_steps(steps)
        , m_at(steps.size(), -1)
    {
    }

    void see(const QByteArray& step, double ms)
    {
        if (const qsizetype index = m_steps.indexOf(step); index >= 0 && m_at[index] < 0)
            m_at[index] = ms;
    }
    bool seen(const QByteArray& step) const { return at(step) >= 0; }
    double at(const QByteArray& step) const
    {
        const qsizetype index = m_steps.indexOf(step);
        return index >= 0 ? m_at[index] : -1;
    }
    const QList<QByteArray>& steps() const { return m_steps; }

private:
    QList<QByteArray> m_steps;
    QList<double> m_at;
};

// Each step's mean over `captures` as a counter named `prefix` + step, counting only the
// captures that saw it; -1 when none did.
inline void recordMarks(benchmark::State& state, const QList<Marks>& captures, const QByteArray& prefix)
{
    if (captures.isEmpty())
        return;
    for (const QByteArray& step : captures.constFirst().steps()) {
        double sum = 0;
        int count = 0;
        for (const Marks& marks : captures)
            if (marks.seen(step)) {
                sum += marks.at(step);
                ++count;
            }
        state.counters[(prefix + step).toStdString()] = count ? sum / count : -1;
    }
}
