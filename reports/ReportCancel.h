#pragma once

#include <atomic>
#include <memory>

// A stop request shared between the thread that prepares or exports a report and the one that may stop it.
// Copies refer to the same flag; a default-made one is never cancelled unless told to.
class ReportCancel {
public:
    ReportCancel() : m_flag(std::make_shared<std::atomic_bool>(false)) {}

    void cancel() const { m_flag->store(true, std::memory_order_relaxed); }
    bool isCancelled() const { return m_flag->load(std::memory_order_relaxed); }

private:
    std::shared_ptr<std::atomic_bool> m_flag;
};
