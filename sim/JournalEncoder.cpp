/*
 * Turns one journal record into the fixed-size block a register would keep, and that block into
 * Base64. encode chooses by record kind, and sales, reversals and payments also by layout. Blocks
 * are filled through a small builder that starts with zero bytes, so positions not written stay
 * zero. No state is kept between calls.
 */
#include "JournalEncoder.h"

#include "common/Win1251.h"

namespace {

using Kind = SimRecord::Kind;

// The setters return the builder so that calls chain. Positions start at 1 and are not checked, so
// each field must end within the size given to the constructor.
class Bytes {
public:
    Bytes(int size, int type) : m_bytes(size, '\0') { m_bytes[0] = char(type); }
    Bytes& le(int position, int width, qint64 value) {
        // Lowest byte first: 300 in two bytes is 2C 01. Negative values keep their two's
        // complement form, so a discount of -150 in four bytes is 6A FF FF FF.
        for (int i = 0; i < width; ++i)
            m_bytes[position - 1 + i] = char((quint64(value) >> (8 * i)) & 0xFF);
        return *this;
    }
    Bytes& text(int position, int width, const QString& text) {
        // The cut is made after encoding, so width counts bytes of the record.
        const QByteArray encoded = Win1251::encode(text).left(width);
        for (int i = 0; i < encoded.size(); ++i)
            m_bytes[position - 1 + i] = encoded[i];
        return *this;
    }
    QByteArray bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

int lineType(const SimRecord& r) {
    return r.kind == Kind::Sale ? 1 : 8;
}

QByteArray line(const SimRecord& r, bool format2021) {
    if (format2021) {
        return Bytes(135, lineType(r))
            .le(7, 1, r.tax)
            .le(9, 4, r.price)
            .le(17, 8, r.sum)
            .le(25, 8, r.code)
            .le(41, 4, r.qty)
            .text(45, 72, r.name)
            .le(134, 2, r.dep)
            .bytes();
    }
    // Unlike the 2021 line, dep has a single byte here, and dep and tax are each written twice.
    return Bytes(86, lineType(r))
        .le(3, 2, 1)
        .le(7, 1, r.tax)
        .le(9, 4, r.price)
        .le(17, 8, r.sum)
        .le(25, 8, r.code)
        .le(41, 4, r.qty)
        .text(45, 32, r.name)
        .le(78, 1, r.dep)
        .le(85, 1, r.dep)
        .le(86, 1, r.tax)
        .bytes();
}

QByteArray payment(const SimRecord& r, bool format2021) {
    // Position 17 holds the amount paid here, but the money handed over in the 2016 layout; 2021
    // has no place for the latter.
    if (format2021)
        return Bytes(232, 3).le(5, 1, r.payType).le(17, 8, r.amount).le(25, 8, r.change).text(217, 16, r.name).bytes();
    return Bytes(84, 3)
        .le(3, 2, 1)
        .le(5, 1, r.payType)
        .le(17, 8, r.given)
        .le(25, 8, r.change)
        .le(41, 8, r.amount)
        .text(69, 16, r.name)
        .bytes();
}

} // namespace

namespace JournalEncoder {

QByteArray encode(const SimRecord& r, bool format2021) {
    switch (r.kind) {
    case Kind::Sale:
    case Kind::Reversal:
        return line(r, format2021);
    case Kind::Payment:
        return payment(r, format2021);
    case Kind::Discount:
        return Bytes(32, 4).le(25, 4, r.amount).bytes();
    case Kind::Record5:
        return r.short32 ? Bytes(24, 5).le(5, 1, 1).le(17, 4, r.amount).bytes()
                         : Bytes(24, 5).le(17, 8, r.amount).bytes();
    case Kind::Totals:
        return Bytes(40, 12).le(17, 8, r.amount).le(33, 8, r.second).bytes();
    case Kind::Cancel:
        // In the 2016 layout the record is empty, so its envelope is just a status and two tabs.
        return format2021 ? Bytes(16, 18).bytes() : QByteArray();
    case Kind::End:
        return Bytes(48, 100).le(7, 2, r.rounding).le(41, 8, r.amount).bytes();
    case Kind::Raw:
        return r.bytes;
    }
    return {};
}

QByteArray base64(const SimRecord& r, bool format2021) {
    // Such a text is not decoded or checked, which lets a state hold a record that is not valid
    // Base64.
    if (r.kind == Kind::Raw && r.base64)
        return Win1251::encode(*r.base64);
    return encode(r, format2021).toBase64();
}

} // namespace JournalEncoder
