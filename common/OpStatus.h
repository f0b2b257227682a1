#pragma once

#include <QString>

#include <optional>
#include <utility>

// The outcome of a piece of work (a register operation, a report step, a query): done, or what kept it from
// being done. A cancelled one is a failure of its own kind, so the window can drop it without a message.
class OpStatus {
public:
    enum class Kind {
        Done,
        Failed,    // e.g. the register did not answer, a template does not read, a file cannot be written
        Cancelled, // stopped through its CancelToken ("Стоп")
    };

    OpStatus() = default;
    static OpStatus failure(QString text) { return OpStatus(Kind::Failed, std::move(text)); }
    static OpStatus cancelled(QString text = QStringLiteral("Подготовка отчёта прервана")) {
        return OpStatus(Kind::Cancelled, std::move(text));
    }

    bool ok() const { return m_kind == Kind::Done; }
    explicit operator bool() const { return ok(); }
    Kind kind() const { return m_kind; }
    bool isCancelled() const { return m_kind == Kind::Cancelled; }
    // The message for the user, in Russian; empty when done.
    const QString& error() const { return m_error; }

private:
    OpStatus(Kind kind, QString text) : m_kind(kind), m_error(std::move(text)) {}
    Kind m_kind = Kind::Done;
    QString m_error;
};

// A value made by a piece of work, or the status that kept it from being made.
template <typename T> class OpResult {
public:
    OpResult(T value) : m_value(std::move(value)) {}
    OpResult(OpStatus failed) : m_status(std::move(failed)) {}

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const OpStatus& status() const { return m_status; }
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
    OpStatus m_status;
};
