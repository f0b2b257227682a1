#pragma once

#include <QString>

#include <optional>
#include <utility>

// The outcome of a database call: done, or the database's error text.
class DbStatus {
public:
    DbStatus() = default;
    static DbStatus failure(QString error) {
        DbStatus s;
        s.m_error = error.isEmpty() ? QStringLiteral("unknown database error") : std::move(error);
        return s;
    }

    // A row refused because it is already stored: a failure the caller may take as "nothing to do".
    static DbStatus duplicate(QString message) {
        DbStatus s = failure(std::move(message));
        s.m_duplicate = true;
        return s;
    }

    bool ok() const { return m_error.isEmpty(); }
    explicit operator bool() const { return ok(); }
    const QString& error() const { return m_error; }
    bool isDuplicate() const { return m_duplicate; }

private:
    QString m_error;
    bool m_duplicate = false;
};

// A value read from the database, or the error text that kept it from being read.
template <typename T> class DbResult {
public:
    DbResult(T value) : m_value(std::move(value)) {}
    DbResult(DbStatus failed) : m_error(failed.error()) {}

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const QString& error() const { return m_error; }

    T& value() & { return *m_value; }
    const T& value() const& { return *m_value; }
    T&& value() && { return std::move(*m_value); }
    const T& operator*() const& { return *m_value; }
    T& operator*() & { return *m_value; }
    const T* operator->() const { return &*m_value; }
    T* operator->() { return &*m_value; }
    T valueOr(T fallback) const { return m_value ? *m_value : std::move(fallback); }

private:
    std::optional<T> m_value;
    QString m_error;
};
