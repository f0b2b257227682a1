#pragma once

#include <QString>

#include <optional>
#include <utility>

// The outcome of a report step: done, or what kept it from being done. A cancelled preparation is a failure
// of its own kind, so the window can drop it without a message.
class ReportStatus {
public:
    enum class Kind {
        Done,
        Failed,    // the template does not read, the data do not fit it, a file cannot be written
        Cancelled, // stopped through its ReportCancel
    };

    ReportStatus() = default;
    static ReportStatus failure(QString text) { return ReportStatus(Kind::Failed, std::move(text)); }
    static ReportStatus cancelled() {
        return ReportStatus(Kind::Cancelled, QStringLiteral("Подготовка отчёта прервана"));
    }

    bool ok() const { return m_kind == Kind::Done; }
    explicit operator bool() const { return ok(); }
    Kind kind() const { return m_kind; }
    bool isCancelled() const { return m_kind == Kind::Cancelled; }
    // The message for the user, in Russian; empty when done.
    const QString& error() const { return m_error; }

private:
    ReportStatus(Kind kind, QString text) : m_kind(kind), m_error(std::move(text)) {}
    Kind m_kind = Kind::Done;
    QString m_error;
};

// A value made by a report step, or the status that kept it from being made.
template <typename T> class ReportResult {
public:
    ReportResult(T value) : m_value(std::move(value)) {}
    ReportResult(ReportStatus failed) : m_status(std::move(failed)) {}

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const ReportStatus& status() const { return m_status; }
    const QString& error() const { return m_status.error(); }
    bool isCancelled() const { return m_status.isCancelled(); }

    T& value() & { return *m_value; }
    const T& value() const& { return *m_value; }
    T&& value() && { return std::move(*m_value); }
    T& operator*() & { return *m_value; }
    const T& operator*() const& { return *m_value; }
    T* operator->() { return &*m_value; }
    const T* operator->() const { return &*m_value; }

private:
    std::optional<T> m_value;
    ReportStatus m_status;
};
