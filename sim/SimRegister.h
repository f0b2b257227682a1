#pragma once

#include "AnswerBuilder.h"
#include "SimState.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <optional>

// Error codes the simulated register answers with (a minus and six digits, as the PC shows them).
namespace SimErrors {
inline const QString kUnknownCommand = QStringLiteral("-100001");
inline const QString kBadParameter = QStringLiteral("-111002");
inline const QString kBadArticle = QStringLiteral("-111003");
inline const QString kEndOfTable = QStringLiteral("-111004");
inline const QString kNoSuchDocument = QStringLiteral("-111005"); // no such document or Z report
inline const QString kNothingLeft = QStringLiteral("-111006");    // no record or text line left
} // namespace SimErrors

// The register's inner working: its state and one handler per command number.
class SimRegister {
public:
    using Handler = std::function<CommandResult(SimRegister&, const QStringList& fields)>;

    SimRegister(SimState state, int variant);

    CommandResult execute(int command, const QStringList& fields);

    int variant() const { return m_variant; }
    SimState& state() { return m_state; }
    const SimState& state() const { return m_state; }

    // The last article code that "F" or "N" returned; "N" goes on after it.
    std::optional<qint64> articleCursor;

    // The journal document that 125 "0" selected (its index in the journal) and how far its records and its
    // printed text have been handed out.
    struct JournalCursor {
        int document = -1;
        int record = 0;
        int line = 0;
    } journalCursor;
    // The journal cannot be read (a failing memory card): the search of 124 by dates answers "-1".
    bool journalFault = false;

private:
    SimState m_state;
    int m_variant;
    QHash<int, Handler> m_handlers;
};

// Each command family adds its handlers to the table.
void addParameterCommands(QHash<int, SimRegister::Handler>& table); // 255, 62
void addArticleCommands(QHash<int, SimRegister::Handler>& table);   // 107
void addJournalCommands(QHash<int, SimRegister::Handler>& table);   // 114, 124, 125
