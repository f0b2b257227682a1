/*
 * Looks for registers on many ports and addresses at once, and separately expands a typed address
 * range into single addresses. The search puts ports and addresses into one target list, and
 * worker threads draw indexes from a shared counter until it runs out. Each result goes into the
 * slot of its target, so the order of the finds doesn't depend on which probe ends first. The
 * calling thread blocks until every worker has ended.
 */
#include "RegisterDetection.h"

#include "RegisterProbe.h"

#include <QHostAddress>
#include <QMutex>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace RegisterDetection {

namespace {

// An address that takes no connection at once is not waited for long: a range holds mostly empty addresses.
constexpr int kTcpTimeoutMs = 1500;

std::optional<Found> probePort(const QString& port, bool fast) {
    QString speed;
    const RegisterProbe::Answer a = RegisterProbe::identifyOnPort(port, fast, QString(), &speed);
    if (!a.found()) {
        return std::nullopt;
    }
    return Found{a.identity, port, speed, a.variant};
}

std::optional<Found> probeAddress(const QString& address, bool fast) {
    // The short connect test comes first, so an address that doesn't accept costs no
    // identification attempt.
    if (RegisterProbe::reachTcp(address, kTcpTimeoutMs) != RegisterProbe::TcpReach::Accepted) {
        return std::nullopt;
    }
    LinkSettings settings;
    settings.type = QStringLiteral("LAN");
    settings.parameter = address;
    settings.fast = fast;
    const RegisterProbe::Answer a = RegisterProbe::identify(settings);
    if (!a.found()) {
        return std::nullopt;
    }
    return Found{a.identity, settings.type, address, a.variant};
}

} // namespace

QList<Found> run(const Request& request, const std::function<void(const QString&)>& progress) {
    struct Target {
        QString name;
        bool lan;
    };
    std::vector<Target> targets;
    for (const QString& p : request.ports) {
        targets.push_back({p, false});
    }
    for (const QString& a : request.addresses) {
        targets.push_back({a, true});
    }
    // Sized before the threads start, so the vector never reallocates while they write, and each
    // slot has one writer and needs no lock.
    std::vector<std::optional<Found>> results(targets.size());
    std::atomic_size_t next{0};
    QMutex progressMutex;
    auto work = [&] {
        // The atomic increment gives each index to one thread only; a thread ends at its first
        // index past the list.
        for (size_t i = next++; i < targets.size(); i = next++) {
            const Target& t = targets[i];
            results[i] = t.lan ? probeAddress(t.name, request.fast) : probePort(t.name, request.fast);
            if (progress) {
                // Calls to progress come one at a time, though from worker threads; a slow
                // callback holds up the other workers.
                QMutexLocker lock(&progressMutex);
                progress(results[i] ? QStringLiteral("%1: РРО %2").arg(t.name, results[i]->zn)
                                    : QStringLiteral("%1: нет РРО").arg(t.name));
            }
        }
    };
    // With parallel 8 and 3 targets this gives 3 threads, with parallel 0 it gives 1. The inner
    // max keeps the upper bound from falling below 1 when there are no targets.
    const int threads = std::clamp(request.parallel, 1, std::max(1, int(targets.size())));
    std::vector<std::unique_ptr<QThread>> pool;
    for (int i = 0; i < threads; ++i) {
        pool.emplace_back(QThread::create(work));
        pool.back()->start();
    }
    // The workers use this function's locals by reference, so they must all end before the results
    // are read or the function returns.
    for (auto& t : pool) {
        t->wait();
    }
    QList<Found> found;
    for (const auto& r : results) {
        if (r) {
            found << *r;
        }
    }
    return found;
}

std::optional<QStringList> addressRange(const QString& text, QString* error) {
    const QStringList ends = text.split(u'-');
    QHostAddress from;
    QHostAddress to;
    // A single address is both first and last in the list, so it becomes a range of one.
    const bool ok = (ends.size() == 1 || ends.size() == 2) && from.setAddress(ends.first().trimmed()) &&
                    from.protocol() == QAbstractSocket::IPv4Protocol && to.setAddress(ends.last().trimmed()) &&
                    to.protocol() == QAbstractSocket::IPv4Protocol;
    if (!ok) {
        *error = QStringLiteral("«%1» — не диапазон адресов (пример: 192.168.1.1-192.168.1.254)").arg(text);
        return std::nullopt;
    }
    const quint32 first = from.toIPv4Address();
    const quint32 last = to.toIPv4Address();
    if (last < first) {
        *error = QStringLiteral("в диапазоне %1 первый адрес больше последнего").arg(text);
        return std::nullopt;
    }
    if (last - first >= quint32(kMaxAddresses)) {
        *error = QStringLiteral("в диапазоне %1 больше %2 адресов").arg(text).arg(kMaxAddresses);
        return std::nullopt;
    }
    QStringList addresses;
    for (quint32 a = first; a <= last; ++a) {
        addresses << QHostAddress(a).toString();
        if (a == 0xFFFFFFFFu) {
            break;
        }
    }
    return addresses;
}

} // namespace RegisterDetection
