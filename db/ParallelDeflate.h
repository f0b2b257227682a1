#pragma once

#include <QString>

// Raw DEFLATE of a whole file on several threads, the stream a ZIP entry holds: the file is cut into blocks, each
// block is compressed on its own (primed with the 32 KiB before it, so the ratio stays that of one stream) and
// ended with a sync flush, the last one with the final block. A large database compresses in a fraction of the
// time one thread needs.
class ParallelDeflate {
public:
    struct Result {
        QString error; // empty when done
        qint64 size = 0;
        qint64 compressedSize = 0;
        quint32 crc = 0;
    };

    // `threads` 0: one per processor.
    static Result compress(const QString& sourcePath, const QString& targetPath, int level, int threads = 0);
};
