#pragma once

#include <atomic>
#include <memory>

// A stop request shared between the thread doing long work (a register operation, a report, a query) and the one
// that may stop it. Copies refer to the same flag; a default-made one is never cancelled unless told to. Each
// piece of work gets a token of its own: nothing clears one once cancelled.
class CancelToken {
public:
    CancelToken() : m_flag(std::make_shared<std::atomic_bool>(false)) {}

    void cancel() const { m_flag->store(true, std::memory_order_relaxed); }
    bool isCancelled() const { return m_flag->load(std::memory_order_relaxed); }

private:
    std::shared_ptr<std::atomic_bool> m_flag;
};
