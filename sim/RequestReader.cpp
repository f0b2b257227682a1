/*
 * Collects incoming bytes in a buffer and cuts requests off its front. next() picks the probes by
 * first byte and transport; a probe only looks, and bytes are removed once the outcome is clear.
 * Callers feed bytes and then call next() until it returns nothing. What remains waits for more
 * bytes or is flushed by takeIncomplete().
 */
#include "RequestReader.h"

namespace {

constexpr char kStart = 0x01;
constexpr char kDataEnd = 0x05;
constexpr char kEnd = 0x03;
// Both frame kinds state their length as frame length + 26.
constexpr int kLenOffset = 26;
// Start, length, sequence and command take one byte each; 0x05, four checksum digits and 0x03 add
// six.
constexpr int kShortOverhead = 10;
// As above, but length and command take four digits each, so ten bytes come before the data.
constexpr int kLongOverhead = 16;
// Keeps a garbled length from making the reader wait for a huge frame that never comes.
constexpr int kLongestFrame = 4096;

// The size is given because the packets contain zero bytes, at which a plain C string would end.
const QByteArray kSessionOpen("\x05\x05\x01\x00\x01\x00", 6);
const QByteArray kSessionClose("\x05\x05\x02\x00\x01\x00", 6);

} // namespace

std::optional<SimRequest> RequestReader::parseFrame(const QByteArray& bytes, RequestKind kind) {
    const bool isLong = kind == RequestKind::Long;
    const int overhead = isLong ? kLongOverhead : kShortOverhead;
    const int header = isLong ? 10 : 4;
    if (bytes.size() < overhead || bytes.at(0) != kStart || bytes.back() != kEnd)
        return std::nullopt;
    int length = 0;
    if (isLong) {
        const auto len = Nibbles::decode(bytes.mid(1, 4));
        if (!len)
            return std::nullopt;
        length = *len;
    } else {
        length = static_cast<unsigned char>(bytes.at(1));
    }
    // The stated length must fit the bytes exactly: a short frame of 12 bytes, two of them data,
    // states 38.
    if (length - kLenOffset != bytes.size())
        return std::nullopt;
    // In that 12-byte frame the 0x05 sits at index 6, the checksum at 7 to 10 and the 0x03 at 11.
    const qsizetype dataEnd = bytes.size() - 6; // the 0x05 before the checksum
    if (bytes.at(dataEnd) != kDataEnd)
        return std::nullopt;
    const auto bcc = Nibbles::decode(bytes.mid(dataEnd + 1, 4));
    if (!bcc || *bcc != byteSum(bytes, 1, dataEnd + 1))
        return std::nullopt;
    SimRequest request;
    request.kind = kind;
    request.raw = bytes;
    request.seq = static_cast<unsigned char>(bytes.at(isLong ? 5 : 2));
    if (isLong) {
        const auto command = Nibbles::decode(bytes.mid(6, 4));
        if (!command)
            return std::nullopt;
        request.command = *command;
    } else {
        request.command = static_cast<unsigned char>(bytes.at(3));
    }
    request.data = bytes.mid(header, dataEnd - header);
    return request;
}

// Trusts the stated length just far enough to know how many bytes to wait for; parseFrame() then
// checks them all. The request is written only on a match.
RequestReader::Probe RequestReader::probeFrame(RequestKind kind, SimRequest* request) const {
    const bool isLong = kind == RequestKind::Long;
    const qsizetype lenBytes = isLong ? 4 : 1;
    if (m_buffer.size() < 1 + lenBytes)
        return Probe::NeedMore;
    int total = 0;
    if (isLong) {
        const auto len = Nibbles::decode(m_buffer.mid(1, 4));
        if (!len)
            return Probe::NoMatch;
        total = *len - kLenOffset;
        if (total < kLongOverhead || total > kLongestFrame)
            return Probe::NoMatch;
    } else {
        // A single length byte allows at most 255 - 26 = 229 bytes, so only the lower bound needs
        // a check.
        total = static_cast<unsigned char>(m_buffer.at(1)) - kLenOffset;
        if (total < kShortOverhead)
            return Probe::NoMatch;
    }
    if (m_buffer.size() < total)
        return Probe::NeedMore;
    auto frame = parseFrame(m_buffer.left(total), kind);
    if (!frame)
        return Probe::NoMatch;
    *request = *frame;
    return Probe::Match;
}

RequestReader::Probe RequestReader::probeSession(SimRequest* request) const {
    for (const QByteArray& packet : {kSessionOpen, kSessionClose}) {
        if (m_buffer.size() < packet.size()) {
            // Both packets begin with the same two bytes, so a buffer of just those asks for more
            // instead of choosing.
            if (packet.startsWith(m_buffer))
                return Probe::NeedMore;
            continue;
        }
        if (m_buffer.startsWith(packet)) {
            request->kind = packet == kSessionOpen ? RequestKind::SessionOpen : RequestKind::SessionClose;
            request->raw = packet;
            return Probe::Match;
        }
    }
    return Probe::NoMatch;
}

RequestReader::Probe RequestReader::probeText(SimRequest* request) const {
    // The first byte is a count and may have any value, so the marker is compared from the second
    // on. A lone byte leaves nothing to compare and asks for more.
    if (m_buffer.size() < 1 + kTextPacketMarker.size())
        return kTextPacketMarker.startsWith(m_buffer.mid(1)) ? Probe::NeedMore : Probe::NoMatch;
    if (m_buffer.mid(1, kTextPacketMarker.size()) != kTextPacketMarker)
        return Probe::NoMatch;
    // The count leaves itself out: a value of 20 means 21 bytes in all.
    const int total = 1 + static_cast<unsigned char>(m_buffer.at(0));
    if (total < 1 + kTextPacketMarker.size())
        return Probe::NoMatch;
    if (m_buffer.size() < total)
        return Probe::NeedMore;
    request->kind = RequestKind::Text;
    request->raw = m_buffer.left(total);
    // The command travels as decimal text, ended by the TAB in front of the data.
    const QByteArray payload = request->raw.mid(1 + kTextPacketMarker.size());
    const qsizetype tab = payload.indexOf('\t');
    const QByteArray command = tab < 0 ? payload : payload.left(tab);
    bool ok = false;
    const int number = command.toInt(&ok);
    // "62", a tab and "abc" give command 62 with data "abc". Text that is no number, or a negative
    // one, makes the request Unknown, yet it still matches, so exactly its own bytes are consumed.
    request->command = ok && number >= 0 ? number : -1;
    if (request->command < 0)
        request->kind = RequestKind::Unknown;
    request->data = tab < 0 ? QByteArray() : payload.mid(tab + 1);
    return Probe::Match;
}

SimRequest RequestReader::takeUnknown(qsizetype length) {
    SimRequest request;
    request.raw = m_buffer.left(length);
    m_buffer.remove(0, length);
    return request;
}

std::optional<SimRequest> RequestReader::next() {
    while (!m_buffer.isEmpty()) {
        SimRequest request;
        bool needMore = false;
        // Remembers that a probe wants more but lets the next one try, so a complete short frame
        // is found even while the long reading is still undecided.
        const auto consider = [&](Probe probe) {
            if (probe == Probe::NeedMore)
                needMore = true;
            return probe == Probe::Match;
        };
        bool matched = false;
        if (m_buffer.at(0) == kStart) {
            matched =
                consider(probeFrame(RequestKind::Long, &request)) || consider(probeFrame(RequestKind::Short, &request));
        } else if (m_transport == SimTransport::Lan) {
            matched = consider(probeSession(&request)) || consider(probeText(&request));
        }
        if (matched) {
            // Relies on each probe setting raw to exactly the bytes it matched.
            m_buffer.remove(0, request.raw.size());
            return request;
        }
        if (needMore)
            return std::nullopt;
        // Nothing starts here: everything up to the next frame start is one unreadable request.
        qsizetype next = m_buffer.indexOf(kStart, 1);
        // The search for the next start began at index 1, so at least one byte is always taken and
        // the loop cannot stall on a bad start byte. On serial, 41 42 01 gives 41 42 as one
        // unknown request and keeps 01.
        return takeUnknown(next < 0 ? m_buffer.size() : next);
    }
    return std::nullopt;
}

std::optional<SimRequest> RequestReader::takeIncomplete() {
    if (m_buffer.isEmpty())
        return std::nullopt;
    return takeUnknown(m_buffer.size());
}
