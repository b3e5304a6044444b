#pragma once

#include <QString>

// Whether a file was written, and when not, why in the system's own words ("No space left on
// device"). Nothing is left at the target of a failed write; callers put the reason into a
// message of their own.
class [[nodiscard]] WriteResult {
public:
    static WriteResult done() { return WriteResult(QString()); }
    // The reason for the error number `systemError` (an errno value).
    static WriteResult failed(int systemError);

    bool ok() const { return m_reason.isEmpty(); }
    // Empty when the write succeeded.
    const QString& reason() const { return m_reason; }

private:
    explicit WriteResult(QString reason) : m_reason(std::move(reason)) {}

    QString m_reason;
};
