/*
 * Compresses a file in rounds: the calling thread reads a batch of blocks, worker threads compress
 * them, and once all have joined the calling thread writes the results in file order. The outputs
 * form a single stream because only the last block carries the final mark. An error ends the work
 * at once, and the target may then hold just part of the stream.
 */
#include "ParallelDeflate.h"

#include <QFile>
#include <QThread>

#include <zlib.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

constexpr qint64 kBlock = 4 << 20;
// DEFLATE looks back at most 32 KiB, so a longer dictionary would gain nothing.
constexpr int kWindow = 32 << 10;

// The reader fills a block before the workers start, and its output, crc and ok are looked at only
// after the join, so no lock is needed.
struct Block {
    QByteArray input;
    QByteArray dictionary; // the end of the block before
    QByteArray output;
    uLong crc = 0;
    bool last = false;
    bool ok = false;
};

void compressBlock(Block& b, int level) {
    z_stream z{};
    // Negative window bits give raw DEFLATE, without the zlib header and trailer that would break
    // up the joined stream.
    if (deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        return;
    }
    if (!b.dictionary.isEmpty()) {
        deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(b.dictionary.constData()),
                             static_cast<uInt>(b.dictionary.size()));
    }
    // The extra bytes leave room for the empty stored block a sync flush appends.
    b.output.resize(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(b.input.size())) + 16));
    z.next_in = reinterpret_cast<Bytef*>(b.input.data());
    z.avail_in = static_cast<uInt>(b.input.size());
    z.next_out = reinterpret_cast<Bytef*>(b.output.data());
    z.avail_out = static_cast<uInt>(b.output.size());
    // A sync flush ends the block on a byte boundary without the final mark: the next block's stream follows on.
    const int rc = deflate(&z, b.last ? Z_FINISH : Z_SYNC_FLUSH);
    b.ok = b.last ? rc == Z_STREAM_END : (rc == Z_OK && z.avail_in == 0);
    b.output.resize(static_cast<qsizetype>(z.total_out));
    deflateEnd(&z);
    b.crc = crc32(0, reinterpret_cast<const Bytef*>(b.input.constData()), static_cast<uInt>(b.input.size()));
}

} // namespace

ParallelDeflate::Result ParallelDeflate::compress(const QString& sourcePath, const QString& targetPath, int level,
                                                  int threads) {
    Result r;
    QFile in(sourcePath);
    if (!in.open(QIODevice::ReadOnly)) {
        r.error = in.errorString();
        return r;
    }
    QFile out(targetPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        r.error = out.errorString();
        return r;
    }
    const int workers = std::max(1, threads > 0 ? threads : QThread::idealThreadCount());
    const qint64 total = in.size();
    r.size = total;
    uLong crc = crc32(0, nullptr, 0);
    QByteArray tail; // the last 32 KiB read so far
    qint64 read = 0;
    bool last = false;
    // The body runs once even for an empty file, which still needs a final block. A 10 MiB file
    // gives blocks of 4, 4 and 2 MiB, the third being the last.
    do {
        // A round of blocks, two per thread, read in order, compressed side by side, written in order.
        std::vector<Block> round;
        while (round.size() < static_cast<size_t>(workers) * 2 && !last) {
            Block b;
            b.input = in.read(std::min(kBlock, total - read));
            if (b.input.size() != std::min(kBlock, total - read)) {
                r.error = in.errorString();
                return r;
            }
            read += b.input.size();
            b.last = last = read >= total;
            b.dictionary = tail;
            tail = (tail + b.input).right(kWindow);
            round.push_back(std::move(b));
        }
        std::vector<std::thread> pool;
        for (int t = 0; t < workers; ++t) {
            pool.emplace_back([&round, level, t, workers] {
                // With 4 workers, thread 1 takes blocks 1 and 5, so no two threads share a block.
                for (size_t i = static_cast<size_t>(t); i < round.size(); i += static_cast<size_t>(workers)) {
                    compressBlock(round[i], level);
                }
            });
        }
        for (std::thread& t : pool) {
            t.join();
        }
        for (const Block& b : round) {
            if (!b.ok) {
                r.error = QStringLiteral("zlib");
                return r;
            }
            // The combination needs the uncompressed length of the appended block, and the blocks
            // must come in file order.
            crc = crc32_combine(crc, b.crc, static_cast<z_off_t>(b.input.size()));
            if (out.write(b.output) != b.output.size()) {
                r.error = out.errorString();
                return r;
            }
            r.compressedSize += b.output.size();
        }
    } while (!last);
    if (!out.flush()) {
        r.error = out.errorString();
        return r;
    }
    r.crc = static_cast<quint32>(crc);
    return r;
}
