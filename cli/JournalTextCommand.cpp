/*
 * Fetches the printed text of one journal document from a register and passes it line by line to
 * stdout. checkRegisterArguments() admits exactly one number from 1 up, and runOnRegister()
 * depends on that when it takes the first argument and dereferences the parsed number.
 * ViewReceiptText::run drives the PrintingSink, which keeps the caption on stderr so that it does
 * not mix with the document's lines.
 */
#include "JournalTextCommand.h"

#include "common/Formats.h"
#include "journal/ReceiptTextSink.h"
#include "journal/ViewReceiptText.h"
#include "link/BasicContext.h"

namespace {

// The lines on stdout as they arrive; the caption on stderr.
class PrintingSink : public ReceiptTextSink {
public:
    explicit PrintingSink(CommandContext& ctx) : m_ctx(ctx) {}
    void begin(const QString& caption) override {
        m_ctx.err << caption << "\n";
        m_ctx.err.flush();
    }
    void line(const QString& text) override {
        m_ctx.out << text << "\n";
        // Flushed per line, so the lines received before an exchange breaks off are already out.
        m_ctx.out.flush();
    }

private:
    CommandContext& m_ctx;
};

} // namespace

QString JournalTextCommand::details() const {
    return QStringLiteral("Читает из РРО печатный текст документа N (номер документа в КЛЭФ, как в `journal list`)\n"
                          "и выводит его строки, каждую с двумя пробелами в начале. База данных не меняется.\n"
                          "Выход 0: текст прочитан до конца; 1: РРО не ответил, не выдал текст или не закончил его.");
}

QString JournalTextCommand::checkRegisterArguments(const QStringList& args) const {
    if (args.size() != 1) {
        return QStringLiteral("ждёт номер документа N после заводского номера РРО");
    }
    const auto n = Formats::parseInteger(args.first());
    if (!n || *n < 1) {
        return QStringLiteral("номер документа должен быть целым числом от 1, а не \"%1\"").arg(args.first());
    }
    return {};
}

int JournalTextCommand::runOnRegister(const QStringList& args, CommandContext& ctx, Database&, const RegisterRow& reg,
                                      BasicContext& op) {
    PrintingSink sink(ctx);
    // Parsed and written out again, so the request carries the number in plain decimal form and
    // not as it was typed.
    const QString number = QString::number(*Formats::parseInteger(args.first()));
    const ViewReceiptText::Result r = ViewReceiptText::run(op, sink, {QString(), number});
    // This method adds a line of its own only for a link error; other failures leave it through
    // the exit code.
    if (r.linkError) {
        printLinkError(ctx, reg, *r.linkError);
    }
    return r.failed() ? ExitFailure : ExitDone;
}
