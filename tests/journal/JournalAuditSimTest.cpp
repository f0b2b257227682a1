// The journal audit on what a read from the simulator stored: the demo month in both record formats gives no error.
#include "InProcessRegister.h"

#include "db/Database.h"
#include "journal/JournalAudit.h"
#include "journal/JournalReadSink.h"
#include "journal/ReadJournal.h"
#include "sim/JournalGenerator.h"
#include "sim/SimState.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The month goes the whole way: generated into the simulator's state, read over the in-process
// register into a temporary database, then audited from what was stored. Variants 0 and 2 each
// start from a fresh demo state, database and context.
TEST(JournalAuditSim, DemoMonthHasNoErrorInEitherFormat) {
    for (const int variant : {0, 2}) {
        SimState state = SimState::demo();
        JournalGenerator::Options o;
        o.days = 30;
        // Generation comes before the register is built, because the register takes the state by
        // value and would miss later additions.
        JournalGenerator::generate(state, o); // what `ravikpro-sim --demo` serves
        const QString zn = state.identity;
        InProcessRegister reg(state, variant, true);
        QTemporaryDir dir;
        Database db(DatabaseConfig::fromWorkingFolder(dir.path()));
        ASSERT_TRUE(db.open().ok());
        ScriptedContext ctx(reg.settings());
        reg.attach(ctx);
        JournalReadSink sink;
        const ReadJournal::Result r = ReadJournal::run(ctx, db, sink, {zn, QStringLiteral("1")});
        // With 30 days, 30 Z reports must come back; otherwise an empty read could pass as a month
        // with no errors.
        ASSERT_EQ(r.zReports, 30) << r.message.toStdString();
        const auto findings = JournalAudit::checkStored(db, zn);
        ASSERT_TRUE(findings.ok());
        QStringList errors;
        for (const auto& f : *findings) {
            if (f.severity == JournalAudit::Severity::Error) {
                errors << JournalAudit::line(f);
            }
        }
        EXPECT_TRUE(errors.isEmpty()) << "variant " << variant << ": " << errors.join('\n').toStdString();
        EXPECT_FALSE(findings->isEmpty()) << "discounts over several groups are told as сведения";
    }
}

} // namespace
