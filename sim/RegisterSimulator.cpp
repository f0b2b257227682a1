/*
 * Turns one parsed request into the bytes the register sends back, or into none. respond() passes
 * it through speaks(), mayAnswer() and answer(), which runs commands on the register and packs the
 * result in the format of the request. Configured faults are applied on the way; their counters
 * live as long as the object, so the outcome depends on the order of requests.
 */
#include "RegisterSimulator.h"

#include "AnswerBuilder.h"

RegisterSimulator::RegisterSimulator(const SimOptions& options, SimState state)
    : m_options(options), m_register(std::move(state), options.variant) {
    m_register.journalFault = options.journalFault;
}

bool RegisterSimulator::openRequestLog(QString* error) {
    // An empty path counts as success and leaves the log closed, in which case its write() does
    // nothing.
    return m_options.requestLog.isEmpty() || m_log.open(m_options.requestLog, error);
}

// On serial, variant 0 takes short frames and the others long ones. On LAN, variant 2 takes long
// frames and the others text and session packets. Unknown requests match no case and get no
// answer.
bool RegisterSimulator::speaks(int variant, SimTransport transport, RequestKind kind) {
    if (transport == SimTransport::Serial)
        return kind == (variant == 0 ? RequestKind::Short : RequestKind::Long);
    if (variant == 2)
        return kind == RequestKind::Long;
    return kind == RequestKind::Text || kind == RequestKind::SessionOpen || kind == RequestKind::SessionClose;
}

// Faults count only the requests the register would otherwise answer.
bool RegisterSimulator::mayAnswer() {
    // Counting starts at 1: silentAfter 3 still answers requests 1 to 3, and dropEvery 3 drops the
    // 3rd, 6th and 9th.
    ++m_requests;
    if (m_options.silent)
        return false;
    if (m_options.silentAfter >= 0 && m_requests > m_options.silentAfter)
        return false;
    if (m_options.dropEvery > 0 && m_requests % m_options.dropEvery == 0)
        return false;
    return true;
}

// The register's own result, with --bad-record applied: the first record's Base64 loses its last three
// characters, so its length is no multiple of four (a record cut short on its way out of the journal).
CommandResult RegisterSimulator::execute(const SimRequest& request) {
    // The command has run in full before its answer is damaged below, so its effect on the
    // register stands.
    CommandResult result = m_register.execute(request.command, request.fields());
    const bool records = request.command == 125 && request.fields().value(0) == QLatin1String("2") && result.ok &&
                         result.rawData && !result.rawData->isEmpty();
    // The increment comes last in the condition, so only non-empty record answers are counted, and
    // only while the fault is on.
    if (records && m_options.badRecordEvery > 0 && ++m_recordAnswers % m_options.badRecordEvery == 0) {
        QByteArray& data = *result.rawData;
        const qsizetype from = data.indexOf('\t');
        const qsizetype to = from < 0 ? -1 : data.indexOf('\t', from + 1);
        // The Base64 lies between the first two tabs. With a tab missing the difference is zero or
        // negative and nothing is cut; otherwise the field must have at least four characters, so
        // one or more remain.
        if (to - from > 4)
            data.remove(to - 3, 3);
    }
    return result;
}

QByteArray RegisterSimulator::answer(SimTransport transport, const SimRequest& request) {
    const int variant = m_register.variant();
    switch (request.kind) {
    case RequestKind::SessionOpen:
        return AnswerBuilder::greeting(variant);
    case RequestKind::SessionClose:
        return AnswerBuilder::sessionCloseReply();
    case RequestKind::Text: {
        QByteArray bytes = AnswerBuilder::textPacket(AnswerBuilder::dataPart(variant, execute(request)));
        // Changes only the leading count byte, clamped to 0..255: 250 with an offset of 10 becomes
        // 255. The uchar cast keeps bytes above 127 from turning negative.
        if (m_options.countOffset != 0)
            bytes[0] = char(qBound(0, int(uchar(bytes[0])) + m_options.countOffset, 0xFF));
        return bytes;
    }
    case RequestKind::Short:
    case RequestKind::Long: {
        const CommandResult result = execute(request);
        QByteArray bytes = AnswerBuilder::frame(request, AnswerBuilder::dataPart(variant, result), result.ok);
        if (transport == SimTransport::Serial)
            bytes.prepend(QByteArray(m_options.syncBytes, '\x16'));
        return bytes;
    }
    case RequestKind::Unknown:
        break;
    }
    return {};
}

QByteArray RegisterSimulator::respond(SimTransport transport, const SimRequest& request) {
    QByteArray bytes;
    // The order matters: a request in a format this variant does not speak never reaches
    // mayAnswer() and does not advance its counter.
    if (speaks(m_register.variant(), transport, request.kind) && mayAnswer())
        bytes = answer(transport, request);
    // --repeat-answer: a network (or a register) that delivers an answer twice; the copy comes late, just before
    // the next answer.
    if (!bytes.isEmpty() && request.command >= 0) {
        const QByteArray own = bytes;
        // With repeatEvery 2 the second answer goes out as answer 1 followed by answer 2. Only the
        // own bytes are remembered afterwards, so copies do not pile up.
        if (m_options.repeatEvery > 0 && ++m_commandAnswers % m_options.repeatEvery == 0)
            bytes.prepend(m_previousAnswer);
        m_previousAnswer = own;
    }
    m_log.write(transport, request, !bytes.isEmpty());
    return bytes;
}
