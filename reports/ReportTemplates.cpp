/*
 * Supplies the report templates compiled into the program and puts editable copies into the
 * working folder. The list in fileNames() decides what counts as shipped: install() walks it, and
 * builtIn() answers only for names on it. The default layout stands apart: it is read straight
 * from the resources and is neither listed nor installed.
 */
#include "ReportTemplates.h"

#include "TemplateReader.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

// The resources of a static library are registered by hand, outside any namespace.
static void initReportResources() {
    Q_INIT_RESOURCE(reports);
}

namespace {

QByteArray resource(const QString& name) {
    // Must run before the open, or the path under :/reports would not be found.
    initReportResources();
    QFile f(QStringLiteral(":/reports/templates/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

namespace ReportTemplates {

std::optional<SalesField> autoSortField(const QString& fileName) {
    if (fileName == QLatin1String("Rep1.fr3") || fileName == QLatin1String("RepGr.fr3") ||
        fileName == QLatin1String("RepGrSk.fr3")) {
        return SalesField::DiPr;
    }
    if (fileName == QLatin1String("RepGrDt.fr3") || fileName == QLatin1String("RepChek.fr3")) {
        return SalesField::DataPr;
    }
    return std::nullopt;
}

const QStringList& fileNames() {
    // Built once on first use and kept until the program ends, so callers may hold the reference.
    static const QStringList names{QStringLiteral("Rep1.fr3"),    QStringLiteral("RepGr.fr3"),
                                   QStringLiteral("RepGrSk.fr3"), QStringLiteral("RepGrDt.fr3"),
                                   QStringLiteral("RepChek.fr3"), QStringLiteral("RepNak.fr3"),
                                   QStringLiteral("RepAudit.fr3")};
    return names;
}

QString folder(const QString& workFolder) {
    return QDir(workFolder).filePath(QStringLiteral("Report"));
}

QByteArray builtIn(const QString& fileName) {
    return fileNames().contains(fileName) ? resource(fileName) : QByteArray();
}

// Stops at the first failure. Templates written before it stay, and a later call skips them and
// goes on with those still missing.
OpStatus install(const QString& workFolder) {
    const QString dir = folder(workFolder);
    if (!QDir().mkpath(dir)) {
        return OpStatus::failure(QStringLiteral("Не удалось создать папку «%1»").arg(dir));
    }
    for (const QString& name : fileNames()) {
        const QString path = QDir(dir).filePath(name);
        if (QFile::exists(path)) {
            continue;
        }
        // QSaveFile puts the file in place only on commit(), so a failed write leaves no partial
        // template that the exists() test would later take for a user's copy.
        QSaveFile f(path);
        const QByteArray content = builtIn(name);
        if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size() || !f.commit()) {
            return OpStatus::failure(QStringLiteral("Не удалось записать шаблон «%1»: %2").arg(path, f.errorString()));
        }
    }
    return {};
}

ReportTemplate defaultLayout() {
    // The shipped layout always reads; a broken build would show in the tests.
    auto t = TemplateReader::read(resource(QStringLiteral("Default.fr3")), QStringLiteral("Default.fr3"));
    return t ? std::move(*t) : ReportTemplate{};
}

} // namespace ReportTemplates
