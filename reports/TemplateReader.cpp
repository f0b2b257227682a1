/*
 * Turns the XML of a report template into a ReportTemplate, or into one error text with the
 * template's name and a line number. Control follows the nesting of the elements: run() checks the
 * root, readReport() hands out its children, and the body, group and band readers go down to
 * readText(). They share the position in m_xml, the growing template m_t, the style numbers by
 * name and the first error. A reader that succeeds leaves the stream at the end of its element,
 * which the loop of its caller relies on. Names are looked up while reading, so a style must stand
 * before whatever uses it.
 */
#include "TemplateReader.h"

#include "ExpressionParser.h"

#include "common/RegularFile.h"

#include <QFileInfo>
#include <QPageSize>
#include <QRegularExpression>

namespace {

// One list with three uses: what <style> accepts, what <text> accepts besides its place and style
// name, and which attributes give a <text> a style of its own. A name added here must also be
// handled in readStyleAttributes(), or templates could set it without effect.
const QStringList kStyleAttributes{
    QStringLiteral("font"),      QStringLiteral("size"),  QStringLiteral("bold"),       QStringLiteral("italic"),
    QStringLiteral("underline"), QStringLiteral("color"), QStringLiteral("fill"),       QStringLiteral("align"),
    QStringLiteral("valign"),    QStringLiteral("frame"), QStringLiteral("frameWidth"), QStringLiteral("frameColor"),
    QStringLiteral("padding"),   QStringLiteral("wrap"),  QStringLiteral("format"),
};

constexpr double kMaxPage = 2000; // mm, larger than any paper a shop prints on
// Millimetres, asked of the printable width and of the height alike.
constexpr double kMinPrintable = 10;
constexpr double kMaxFont = 200; // points

} // namespace

OpResult<ReportTemplate> TemplateReader::readFile(const QString& path) {
    // A FIFO or a link to a device in Report/ must neither hang the report nor fill the memory.
    RegularFile::Result r = RegularFile::read(path, kMaxFileSize);
    if (r.problem == RegularFile::Problem::Missing) {
        return OpStatus::failure(QStringLiteral("Шаблон отчёта «%1» не найден").arg(path));
    }
    if (!r) {
        return OpStatus::failure(QStringLiteral("Шаблон отчёта не прочитан: %1").arg(r.error));
    }
    return read(r.bytes, path);
}

// Entry for XML already in memory; readFile() ends here too, with the path as the name shown in
// errors. The size is checked here because such XML has not passed the limit given to RegularFile.
// Each call builds a new reader, since run() uses up the stream and moves the template out.
OpResult<ReportTemplate> TemplateReader::read(const QByteArray& xml, const QString& name) {
    if (xml.size() > kMaxFileSize) {
        return OpStatus::failure(QStringLiteral("Шаблон «%1»: больше %2 КБ").arg(name).arg(kMaxFileSize / 1024));
    }
    return TemplateReader(xml, name).run();
}

TemplateReader::TemplateReader(const QByteArray& xml, const QString& name) : m_xml(xml), m_name(name) {
    m_t.file = name;
}

// Works once per reader. Only m_error decides between failure and success, so a reading method
// must not return false without calling fail(): the half-read template would then be returned as a
// good one.
OpResult<ReportTemplate> TemplateReader::run() {
    if (!m_xml.readNextStartElement()) {
        fail(m_xml.hasError() ? QStringLiteral("ошибка XML: %1").arg(m_xml.errorString())
                              : QStringLiteral("файл пуст"));
    } else if (m_xml.name() != QLatin1String("report")) {
        fail(QStringLiteral("ожидался элемент <report>, а не <%1>").arg(m_xml.name()));
    } else if (readReport()) {
        // readReport() stops at </report>. The rest is read only to find errors in it, for
        // instance a second root element, which makes the document ill-formed; comments and blank
        // lines pass.
        while (!m_xml.atEnd() && m_xml.readNext() != QXmlStreamReader::Invalid) {
        }
        if (m_xml.hasError() && m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError) {
            fail(QStringLiteral("ошибка XML: %1").arg(m_xml.errorString()));
        }
    }
    if (!m_error.isEmpty()) {
        return OpStatus::failure(m_error);
    }
    return std::move(m_t);
}

// Keeps the first error, as later ones may only follow from it, and adds the line the reader has
// reached. The result is always false, so that a caller can report and leave with one `return
// fail(...)`.
bool TemplateReader::fail(const QString& text) {
    if (m_error.isEmpty()) {
        m_error = QStringLiteral("Шаблон «%1», строка %2: %3").arg(m_name).arg(m_xml.lineNumber()).arg(text);
    }
    return false;
}

// Makes a misspelt attribute an error instead of a setting that silently does nothing. Like the
// other attribute helpers it looks at the current start tag, so it must run before the reader
// moves on to children or text.
bool TemplateReader::checkAttributes(const QStringList& allowed) {
    for (const QXmlStreamAttribute& a : m_xml.attributes()) {
        if (!allowed.contains(a.name().toString())) {
            return fail(QStringLiteral("у <%1> нет атрибута «%2»").arg(m_xml.name(), a.name()));
        }
    }
    return true;
}

// A missing optional attribute leaves *out as it was, and that is how defaults and inherited style
// values survive. *out is also untouched on failure. Both bounds belong to the range.
bool TemplateReader::number(const QString& attr, double* out, double min, double max, bool required) {
    if (!m_xml.attributes().hasAttribute(attr)) {
        return required ? fail(QStringLiteral("у <%1> не задан атрибут «%2»").arg(m_xml.name(), attr)) : true;
    }
    const QString text = m_xml.attributes().value(attr).toString().trimmed();
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok) {
        return fail(QStringLiteral("«%1» в атрибуте «%2» не число").arg(text, attr));
    }
    if (!(v >= min && v <= max)) {
        return fail(QStringLiteral("%1=%2 вне пределов %3…%4").arg(attr, text).arg(min).arg(max));
    }
    *out = v;
    return true;
}

// As in number(), a missing attribute keeps the value the caller put in *out. Case and outer
// spaces do not matter: " TRUE " is read as true.
bool TemplateReader::boolean(const QString& attr, bool* out) {
    if (!m_xml.attributes().hasAttribute(attr)) {
        return true;
    }
    const QString v = m_xml.attributes().value(attr).toString().trimmed().toLower();
    if (v == QLatin1String("true") || v == QLatin1String("1")) {
        *out = true;
    } else if (v == QLatin1String("false") || v == QLatin1String("0")) {
        *out = false;
    } else {
        return fail(QStringLiteral("%1 ждёт true или false, а не «%2»").arg(attr, v));
    }
    return true;
}

// The children may come in any order except that a <style> must precede its users. None of them is
// required here; a missing one leaves its part of m_t at the default.
bool TemplateReader::readReport() {
    if (!checkAttributes({QStringLiteral("name"), QStringLiteral("version")})) {
        return false;
    }
    const QString version = m_xml.attributes().value(QStringLiteral("version")).toString();
    if (!version.isEmpty() && version != QLatin1String("1")) {
        return fail(QStringLiteral("версия шаблона %1 не поддерживается").arg(version));
    }
    m_t.name = m_xml.attributes().value(QStringLiteral("name")).toString();
    QStringList seen;
    while (m_xml.readNextStartElement()) {
        const QString el = m_xml.name().toString();
        // Only <style> may repeat. A second band of one kind would be read into the same Band and
        // add its texts to those of the first.
        if (el != QLatin1String("style") && seen.contains(el)) {
            return fail(QStringLiteral("элемент <%1> повторяется").arg(el));
        }
        seen << el;
        bool ok = false;
        if (el == QLatin1String("page")) {
            ok = readPage();
        } else if (el == QLatin1String("style")) {
            ok = readStyle();
        } else if (el == QLatin1String("title")) {
            ok = readBand(m_t.title, BandKind::Title, {QStringLiteral("stretch")});
        } else if (el == QLatin1String("pageHeader")) {
            ok = readBand(m_t.pageHeader, BandKind::PageHeader, {QStringLiteral("firstPage")});
        } else if (el == QLatin1String("columnHeader")) {
            ok = readBand(m_t.columnHeader, BandKind::ColumnHeader);
        } else if (el == QLatin1String("body")) {
            ok = readBody();
        } else if (el == QLatin1String("summary")) {
            ok = readBand(m_t.summary, BandKind::Summary, {QStringLiteral("stretch")});
        } else if (el == QLatin1String("pageFooter")) {
            ok = readBand(m_t.pageFooter, BandKind::PageFooter);
        } else {
            return fail(QStringLiteral("неизвестный элемент <%1>").arg(el));
        }
        if (!ok) {
            return false;
        }
    }
    // The loop ends at </report> and at broken XML alike; only hasError() tells the two apart.
    if (m_xml.hasError()) {
        return fail(QStringLiteral("ошибка XML: %1").arg(m_xml.errorString()));
    }
    // Checked after the loop, when the page size and all margins are settled, and so that a
    // template without <page> is checked as well.
    const QSizeF printable = m_t.printableSize();
    if (printable.width() < kMinPrintable || printable.height() < kMinPrintable) {
        return fail(QStringLiteral("поля не оставляют места на листе"));
    }
    return true;
}

// The order of the steps matters: a named size comes first, width and height then replace single
// sides of it, and orientation turns the result last.
bool TemplateReader::readPage() {
    if (!checkAttributes({QStringLiteral("size"), QStringLiteral("orientation"), QStringLiteral("width"),
                          QStringLiteral("height"), QStringLiteral("margins"), QStringLiteral("left"),
                          QStringLiteral("top"), QStringLiteral("right"), QStringLiteral("bottom")})) {
        return false;
    }
    const auto attrs = m_xml.attributes();
    if (attrs.hasAttribute(QStringLiteral("size"))) {
        const QString s = attrs.value(QStringLiteral("size")).toString().trimmed().toUpper();
        const QPageSize::PageSizeId id = s == QLatin1String("A4")       ? QPageSize::A4
                                         : s == QLatin1String("A5")     ? QPageSize::A5
                                         : s == QLatin1String("A3")     ? QPageSize::A3
                                         : s == QLatin1String("LETTER") ? QPageSize::Letter
                                                                        : QPageSize::Custom;
        if (id == QPageSize::Custom) {
            return fail(QStringLiteral("неизвестный формат листа «%1» (A3, A4, A5, Letter)").arg(s));
        }
        m_t.pageSize = QPageSize(id).size(QPageSize::Millimeter);
    }
    // Starts from the named size, or from the template's default when none is given. size="A4"
    // with width="100" gives 100 x 297.
    double w = m_t.pageSize.width(), h = m_t.pageSize.height();
    if (!number(QStringLiteral("width"), &w, 20, kMaxPage, false) ||
        !number(QStringLiteral("height"), &h, 20, kMaxPage, false)) {
        return false;
    }
    const QString orientation = attrs.value(QStringLiteral("orientation")).toString();
    if (orientation == QLatin1String("landscape")) {
        // Orders the sides and does not swap them blindly: A4 becomes 297 x 210, while a sheet
        // already wider than high stays as it is. Without an orientation the sides stay as
        // written, so 300 x 100 remains wide, where portrait would make it 100 x 300.
        m_t.pageSize = QSizeF(std::max(w, h), std::min(w, h));
    } else if (orientation.isEmpty() || orientation == QLatin1String("portrait")) {
        m_t.pageSize = orientation.isEmpty() ? QSizeF(w, h) : QSizeF(std::min(w, h), std::max(w, h));
    } else {
        return fail(QStringLiteral("orientation ждёт portrait или landscape"));
    }
    // -1 stands for "not given"; number() lets no negative margin through, so the two cannot be
    // confused.
    double all = -1;
    if (!number(QStringLiteral("margins"), &all, 0, kMaxPage, false)) {
        return false;
    }
    // The common margin, or 10 mm, is the start for each side, and the side's own attribute
    // overrides it: margins="5" left="20" gives 20 on the left and 5 on the other three.
    double l = all >= 0 ? all : 10, t = l, r = l, b = l;
    if (!number(QStringLiteral("left"), &l, 0, kMaxPage, false) ||
        !number(QStringLiteral("top"), &t, 0, kMaxPage, false) ||
        !number(QStringLiteral("right"), &r, 0, kMaxPage, false) ||
        !number(QStringLiteral("bottom"), &b, 0, kMaxPage, false)) {
        return false;
    }
    m_t.margins = QMarginsF(l, t, r, b);
    // Moves past </page>. Without this the next readNextStartElement() in readReport() would meet
    // that end tag, return false and end the loop before the remaining elements were read.
    m_xml.skipCurrentElement();
    return true;
}

// Adds a named style at the end of m_t.styles and notes its index. Styles are only ever appended,
// so indexes already held by texts remain valid.
bool TemplateReader::readStyle() {
    QStringList allowed = kStyleAttributes;
    allowed << QStringLiteral("name") << QStringLiteral("base");
    if (!checkAttributes(allowed)) {
        return false;
    }
    const QString name = m_xml.attributes().value(QStringLiteral("name")).toString();
    if (name.isEmpty()) {
        return fail(QStringLiteral("у <style> не задано имя"));
    }
    if (m_styleByName.contains(name)) {
        return fail(QStringLiteral("стиль «%1» задан дважды").arg(name));
    }
    // The starting values come from the style named in base, else from "default" if it has been
    // read already, else from the first entry, which must exist before reading begins. They are
    // copied, so a "default" placed further down does not change the styles above it.
    TextStyle style = m_t.styles.front();
    const QString base = m_xml.attributes().value(QStringLiteral("base")).toString();
    if (!base.isEmpty()) {
        if (!m_styleByName.contains(base)) {
            return fail(QStringLiteral("стиль «%1» не задан выше").arg(base));
        }
        style = m_t.styles[size_t(m_styleByName.value(base))];
    } else if (name != QLatin1String("default") && m_styleByName.contains(QStringLiteral("default"))) {
        style = m_t.styles[size_t(m_styleByName.value(QStringLiteral("default")))];
    }
    if (!readStyleAttributes(style, {})) {
        return false;
    }
    // The name is entered only now, after base was looked up, so a style cannot be based on
    // itself.
    m_styleByName.insert(name, int(m_t.styles.size()));
    m_t.styles.push_back(style);
    m_xml.skipCurrentElement();
    return true;
}

// Changes in s only what the current tag sets; the rest keeps what the caller copied in. On
// failure s may be partly changed, which does no harm because both callers pass a local copy and
// drop it.
bool TemplateReader::readStyleAttributes(TextStyle& s, const QStringList& skip) {
    const auto attrs = m_xml.attributes();
    auto has = [&](const char* a) { return attrs.hasAttribute(QLatin1String(a)) && !skip.contains(QLatin1String(a)); };
    auto text = [&](const char* a) { return attrs.value(QLatin1String(a)).toString().trimmed(); };
    auto color = [&](const char* a, QColor* out) {
        if (has(a)) {
            const QColor c = QColor::fromString(text(a));
            if (!c.isValid()) {
                return fail(QStringLiteral("«%1» в атрибуте «%2» не цвет").arg(text(a), QLatin1String(a)));
            }
            *out = c;
        }
        return true;
    };
    if (has("font")) {
        QStringList families;
        // A comma-separated list, kept in its order: "Arial, Sans" gives two families. A value
        // with nothing but a comma leaves none and is an error.
        for (const QString& f : text("font").split(u',', Qt::SkipEmptyParts)) {
            families << f.trimmed();
        }
        if (families.isEmpty()) {
            return fail(QStringLiteral("пустое имя шрифта"));
        }
        s.families = families;
    }
    if (!number(QStringLiteral("size"), &s.size, 1, kMaxFont, false) || !boolean(QStringLiteral("bold"), &s.bold) ||
        !boolean(QStringLiteral("italic"), &s.italic) || !boolean(QStringLiteral("underline"), &s.underline) ||
        !boolean(QStringLiteral("wrap"), &s.wrap) || !color("color", &s.color) || !color("fill", &s.fill) ||
        !color("frameColor", &s.frameColor) || !number(QStringLiteral("frameWidth"), &s.frameWidth, 0, 5, false) ||
        !number(QStringLiteral("padding"), &s.padding, 0, 50, false)) {
        return false;
    }
    if (has("align")) {
        const QString a = text("align");
        const Qt::Alignment h = a == QLatin1String("left")      ? Qt::AlignLeft
                                : a == QLatin1String("center")  ? Qt::AlignHCenter
                                : a == QLatin1String("right")   ? Qt::AlignRight
                                : a == QLatin1String("justify") ? Qt::AlignJustify
                                                                : Qt::Alignment();
        // The empty alignment marks a word that matched none of the four.
        if (!h) {
            return fail(QStringLiteral("align ждёт left, center, right или justify"));
        }
        // Replaces the horizontal half and keeps the vertical one: a style inherited as right and
        // middle becomes left and middle with align="left". The valign branch does the reverse.
        s.align = h | (s.align & Qt::AlignVertical_Mask);
    }
    if (has("valign")) {
        const QString a = text("valign");
        const Qt::Alignment v = a == QLatin1String("top")      ? Qt::AlignTop
                                : a == QLatin1String("middle") ? Qt::AlignVCenter
                                : a == QLatin1String("bottom") ? Qt::AlignBottom
                                                               : Qt::Alignment();
        if (!v) {
            return fail(QStringLiteral("valign ждёт top, middle или bottom"));
        }
        s.align = v | (s.align & Qt::AlignHorizontal_Mask);
    }
    if (has("frame")) {
        // Starts from no sides and not from the inherited ones, so "left bottom" means exactly
        // these two, and "none", which adds nothing, removes an inherited frame.
        quint8 frames = 0;
        for (const QString& w :
             text("frame").split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts)) {
            if (w == QLatin1String("all")) {
                frames |= TextStyle::All;
            } else if (w == QLatin1String("left")) {
                frames |= TextStyle::Left;
            } else if (w == QLatin1String("top")) {
                frames |= TextStyle::Top;
            } else if (w == QLatin1String("right")) {
                frames |= TextStyle::Right;
            } else if (w == QLatin1String("bottom")) {
                frames |= TextStyle::Bottom;
            } else if (w != QLatin1String("none")) {
                return fail(QStringLiteral("frame ждёт none, all или left top right bottom, а не «%1»").arg(w));
            }
        }
        s.frames = frames;
    }
    if (has("format")) {
        // Taken as written, without the trimming the other texts get here, so outer spaces reach
        // the format parser.
        s.format = DisplayFormat::parse(attrs.value(QStringLiteral("format")).toString());
    }
    return true;
}

// Reads one band with its texts. `extra` names the attributes this kind of band allows besides
// height; the others are refused before any value is read.
bool TemplateReader::readBand(Band& band, BandKind kind, const QStringList& extra) {
    QStringList allowed{QStringLiteral("height")};
    allowed << extra;
    if (!checkAttributes(allowed)) {
        return false;
    }
    band.kind = kind;
    // Set before the content is read; readBody() uses it to refuse a second <detail> and a <group>
    // after it.
    band.present = true;
    // Taken at the start tag, because the reader's line moves on with the children.
    band.line = int(m_xml.lineNumber());
    // All three flags are tried for each kind of band. Those not allowed were already refused by
    // checkAttributes(), so they are absent here and keep the default of Band.
    if (!number(QStringLiteral("height"), &band.height, 0, kMaxPage, true) ||
        !boolean(QStringLiteral("stretch"), &band.stretch) || !boolean(QStringLiteral("firstPage"), &band.firstPage) ||
        !boolean(QStringLiteral("repeat"), &band.repeat)) {
        return false;
    }
    while (m_xml.readNextStartElement()) {
        if (m_xml.name() != QLatin1String("text")) {
            return fail(QStringLiteral("неизвестный элемент <%1> в <%2>")
                            .arg(m_xml.name())
                            .arg(QLatin1String(kind == BandKind::GroupHeader   ? "header"
                                               : kind == BandKind::GroupFooter ? "footer"
                                                                               : "band")));
        }
        if (!readText(band)) {
            return false;
        }
    }
    return !m_xml.hasError() || fail(QStringLiteral("ошибка XML: %1").arg(m_xml.errorString()));
}

// Reads one <text>: place and style from the attributes, then the content, which is parsed at once
// so that a mistake in it is reported while the template is being read.
bool TemplateReader::readText(Band& band) {
    QStringList allowed = kStyleAttributes;
    allowed << QStringLiteral("x") << QStringLiteral("y") << QStringLiteral("width") << QStringLiteral("height")
            << QStringLiteral("style");
    if (!checkAttributes(allowed)) {
        return false;
    }
    // Counts over the whole template and not per band; exactly kMaxObjects texts are still
    // accepted.
    if (++m_objects > kMaxObjects) {
        return fail(QStringLiteral("больше %1 текстов в шаблоне").arg(kMaxObjects));
    }
    TextObject o;
    o.line = int(m_xml.lineNumber());
    double x = 0, y = 0, w = 0, h = 0;
    if (!number(QStringLiteral("x"), &x, -kMaxPage, kMaxPage, true) ||
        !number(QStringLiteral("y"), &y, -kMaxPage, kMaxPage, true) ||
        !number(QStringLiteral("width"), &w, 0, kMaxPage, true) ||
        !number(QStringLiteral("height"), &h, 0, kMaxPage, true)) {
        return false;
    }
    o.rect = QRectF(x, y, w, h);
    const QString styleName = m_xml.attributes().value(QStringLiteral("style")).toString();
    // Without a style attribute the text takes "default" as read so far, or entry 0 when there is
    // none.
    int base = m_styleByName.value(QStringLiteral("default"), 0);
    if (!styleName.isEmpty()) {
        if (!m_styleByName.contains(styleName)) {
            return fail(QStringLiteral("стиль «%1» не задан").arg(styleName));
        }
        base = m_styleByName.value(styleName);
    }
    // Texts without formatting of their own share the entry of their style, which keeps the list
    // short. x, y, width and height are not in kStyleAttributes and do not count as formatting.
    bool own = false;
    for (const QString& a : kStyleAttributes) {
        own = own || m_xml.attributes().hasAttribute(a);
    }
    o.style = base;
    if (own) {
        // A private copy, so that the named style stays unchanged for other texts. With style
        // number 2 and bold="true", entry 2 is copied, made bold and appended, and only this text
        // points to the new entry. The copy has no name and cannot serve as a base.
        TextStyle style = m_t.styles[size_t(base)];
        if (!readStyleAttributes(style, {})) {
            return false;
        }
        o.style = int(m_t.styles.size());
        m_t.styles.push_back(style);
    }
    // Must come after the attributes are read, since it moves the reader to </text>, where they
    // are gone. An element inside the text, such as <b>, is an error.
    const QString content = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    if (m_xml.hasError()) {
        return fail(QStringLiteral("в <text> только текст: %1").arg(m_xml.errorString()));
    }
    QString error;
    auto parsed = TextTemplate::parse(content, &error);
    if (!parsed) {
        return fail(error);
    }
    o.content = std::move(*parsed);
    band.objects.push_back(std::move(o));
    return true;
}

// Accepts at most one outer <group> and one <detail>, in this order; both may be missing. An empty
// dataset keeps the template's default.
bool TemplateReader::readBody() {
    if (!checkAttributes({QStringLiteral("dataset")})) {
        return false;
    }
    const QString dataset = m_xml.attributes().value(QStringLiteral("dataset")).toString();
    if (!dataset.isEmpty()) {
        m_t.dataset = dataset;
    }
    bool group = false;
    while (m_xml.readNextStartElement()) {
        if (m_xml.name() == QLatin1String("group") && !group && !m_t.detail.present) {
            group = true;
            if (!readGroup(0)) {
                return false;
            }
        } else if (m_xml.name() == QLatin1String("detail") && !m_t.detail.present) {
            if (!readBand(m_t.detail, BandKind::Detail, {QStringLiteral("stretch")})) {
                return false;
            }
        } else {
            return fail(
                QStringLiteral("в <body> ждутся одна <group> и за ней одна <detail>, а не <%1>").arg(m_xml.name()));
        }
    }
    return !m_xml.hasError() || fail(QStringLiteral("ошибка XML: %1").arg(m_xml.errorString()));
}

// Reads a group and, by recursion, the one inside it. Depth counts from 0, so kMaxGroups levels
// are accepted and the next is refused, which also bounds the recursion.
bool TemplateReader::readGroup(int depth) {
    if (depth >= ReportTemplate::kMaxGroups) {
        return fail(QStringLiteral("группы вложены глубже %1 уровней").arg(ReportTemplate::kMaxGroups));
    }
    if (!checkAttributes({QStringLiteral("by"), QStringLiteral("sort"), QStringLiteral("keepTogether")})) {
        return false;
    }
    bool keepTogether = false;
    if (!boolean(QStringLiteral("keepTogether"), &keepTogether)) {
        return false;
    }
    const QString by = m_xml.attributes().value(QStringLiteral("by")).toString();
    if (by.trimmed().isEmpty()) {
        return fail(QStringLiteral("у <group> не задано условие by"));
    }
    QString error;
    auto expr = ExpressionParser::parse(by, &error);
    if (!expr) {
        return fail(error);
    }
    const QString sort = m_xml.attributes().value(QStringLiteral("sort")).toString();
    const int order = sort == QLatin1String("asc") ? 1 : sort == QLatin1String("desc") ? -1 : 0;
    // Order 0 stands for "none", for no attribute and for an unknown word alike; this test singles
    // out the last, so sort="up" fails.
    if (!sort.isEmpty() && sort != QLatin1String("none") && order == 0) {
        return fail(QStringLiteral("sort ждёт none, asc или desc"));
    }
    // The group is added before its children are read, so m_t.groups runs from the outermost group
    // to the innermost.
    const size_t index = m_t.groups.size();
    m_t.groups.push_back(Group{std::move(*expr), order, keepTogether, {}, {}, int(m_xml.lineNumber())});
    // These flags enforce the order header, inner group, footer, each optional and at most once.
    // As a group holds no more than one other, the groups form a single chain and the flat list is
    // enough to describe the nesting.
    bool header = false, inner = false, footer = false;
    while (m_xml.readNextStartElement()) {
        const QString el = m_xml.name().toString();
        // m_t.groups may grow below: take the band by index each time.
        if (el == QLatin1String("header") && !header && !inner && !footer) {
            header = true;
            if (!readBand(m_t.groups[index].header, BandKind::GroupHeader,
                          {QStringLiteral("stretch"), QStringLiteral("repeat")})) {
                return false;
            }
        } else if (el == QLatin1String("group") && !inner && !footer) {
            inner = true;
            if (!readGroup(depth + 1)) {
                return false;
            }
        } else if (el == QLatin1String("footer") && !footer) {
            footer = true;
            if (!readBand(m_t.groups[index].footer, BandKind::GroupFooter, {QStringLiteral("stretch")})) {
                return false;
            }
        } else {
            return fail(QStringLiteral("в <group> ждутся <header>, <group>, <footer> по одному и в этом порядке, "
                                       "а не <%1>")
                            .arg(el));
        }
    }
    return !m_xml.hasError() || fail(QStringLiteral("ошибка XML: %1").arg(m_xml.errorString()));
}
