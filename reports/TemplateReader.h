#pragma once

#include "ReportTemplate.h"
#include "common/OpStatus.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QXmlStreamReader>

// Reads a report template file (the XML format of README.md). Strict: an unknown element or attribute, a bad
// number or expression, a font or page out of bounds is an error naming the file and the line, so a template
// edited by hand never prints something half-understood.
class TemplateReader {
public:
    static constexpr qint64 kMaxFileSize = 1 << 20;
    static constexpr int kMaxObjects = 2000;

    static OpResult<ReportTemplate> readFile(const QString& path);
    // `name` stands for the file in messages.
    static OpResult<ReportTemplate> read(const QByteArray& xml, const QString& name);

private:
    TemplateReader(const QByteArray& xml, const QString& name);
    OpResult<ReportTemplate> run();

    bool readReport();
    bool readPage();
    bool readStyle();
    bool readBand(Band& band, BandKind kind, const QStringList& extra = {});
    bool readBody();
    bool readGroup(int depth);
    bool readText(Band& band);
    bool readStyleAttributes(TextStyle& style, const QStringList& skip);

    bool checkAttributes(const QStringList& allowed);
    bool number(const QString& attr, double* out, double min, double max, bool required);
    bool boolean(const QString& attr, bool* out);
    bool fail(const QString& text);

    QXmlStreamReader m_xml;
    QString m_name;
    ReportTemplate m_t;
    QHash<QString, int> m_styleByName;
    int m_objects = 0;
    QString m_error;
};
