/*
 * Compresses generated data with one and with three threads and reads the result back with plain
 * zlib, so the joined blocks are judged by an independent inflater. The reported sizes and CRC are
 * compared with values worked out from the data itself.
 */
#include "db/ParallelDeflate.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

QByteArray inflateRaw(const QByteArray& in, qint64 size) {
    QByteArray out(size, Qt::Uninitialized);
    z_stream z{};
    // Negative window bits mean raw deflate, without zlib header or checksum.
    inflateInit2(&z, -MAX_WBITS);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&z, Z_FINISH);
    // Leftover input would mean that the stream ended early, for instance after the first block.
    const bool whole = rc == Z_STREAM_END && z.avail_in == 0 && z.total_out == static_cast<uLong>(size);
    inflateEnd(&z);
    return whole ? out : QByteArray("<broken stream>");
}

// Blocks compressed apart, in rounds, must still make one stream that any inflater reads back whole.
TEST(ParallelDeflate, BlocksJoinIntoOneStream) {
    QByteArray text;
    QRandomGenerator random(7);
    // 27,275,321 bytes, deliberately not a whole number of mebibytes.
    while (text.size() < (26 << 20) + 12345) {
        text += "Товар номер " + QByteArray::number(random.bounded(5000)) + ';';
        if (random.bounded(100) == 0) {
            // Random bytes hardly compress, so the density varies along the data; 300 bytes are 75
            // whole `quint32` values.
            QByteArray noise(300, Qt::Uninitialized);
            random.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
            text += noise;
        }
    }
    QTemporaryDir dir;
    for (const QByteArray& data : {QByteArray(), QByteArray("x"), text}) {
        for (const int threads : {1, 3}) {
            QFile in(dir.filePath("in"));
            ASSERT_TRUE(in.open(QIODevice::WriteOnly | QIODevice::Truncate));
            in.write(data);
            in.close();
            const ParallelDeflate::Result r = ParallelDeflate::compress(in.fileName(), dir.filePath("out"), 5, threads);
            ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
            QFile out(dir.filePath("out"));
            ASSERT_TRUE(out.open(QIODevice::ReadOnly));
            const QByteArray stream = out.readAll();
            EXPECT_EQ(r.size, data.size());
            EXPECT_EQ(r.compressedSize, stream.size());
            EXPECT_EQ(r.crc, crc32(0, reinterpret_cast<const Bytef*>(data.constData()), data.size()));
            // EXPECT_EQ would print both arrays, some 26 MiB each, on failure.
            EXPECT_TRUE(inflateRaw(stream, data.size()) == data) << data.size() << " bytes, " << threads << " threads";
            if (data.size() > (1 << 20)) {
                EXPECT_LT(stream.size(), data.size() / 3);
            }
        }
    }
}

} // namespace
