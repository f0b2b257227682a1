/*
 * Writes a prepared report as an RTF document in which each row of texts becomes a table row of
 * its own. The Writer first collects the fonts and colours of all styles, since RTF declares those
 * tables ahead of the text that refers to them by index. run() then writes the head and goes page
 * by page: ReportRows cuts the page into rows, spacer paragraphs fill the space between them, and
 * the buffered text is flushed to the device. m_y follows the height used so far, in millimetres
 * from the page's top edge, and keeps rows at their places on the paper. document() and write()
 * differ only in the device they hand to the Writer.
 */
#include "RtfExport.h"

#include "ReportRows.h"

#include <QBuffer>
#include <QSaveFile>

#include <cmath>

namespace RtfExport {

namespace {

// A twip is 1/1440 inch, so 25.4 mm gives 1440 and a page width of 210 mm gives 11906.
constexpr double kTwipsPerMm = 1440.0 / 25.4;
// Word and LibreOffice round row heights their own way; the bottom margin gives this much room so a full page
// never spills a row onto an extra page.
constexpr double kBottomSlackMm = 3;

int twips(double mm) {
    return int(std::lround(mm * kTwipsPerMm));
}

// Backslash and braces are RTF syntax and need a backslash before them. Other control characters
// than newline and tab are dropped.
QByteArray escaped(const QString& text) {
    QByteArray out;
    out.reserve(text.size() * 2);
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\n') {
            out += "\\line ";
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else if (u >= 0x20) {
            // \uN with "?" for readers without Unicode; N is a signed 16-bit number.
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

// Writes page after page to the device, so a report of thousands of pages never sits in memory whole.
class Writer {
public:
    Writer(const PreparedReport& r, QIODevice& out);

    OpStatus run(const ReportPainter::PrintOptions& options);

private:
    int font(const TextStyle& s);
    int color(const QColor& c);
    bool flush();
    void row(const ReportRow& row, double left, double right);
    void spacer(double mm, bool pageBreak);

    const PreparedReport& m_r;
    QIODevice& m_out;
    QStringList m_fonts;
    QList<QRgb> m_colors;
    QByteArray m_body;
    // Millimetres from the page's top edge down to the end of what has been written on the current
    // page.
    double m_y = 0;
};

// Registering everything here matters: run() writes the tables once, and a font or colour first
// met in row() would get an index the file doesn't define.
Writer::Writer(const PreparedReport& r, QIODevice& out) : m_r(r), m_out(out) {
    // The tables come first in the file: every font and colour a style may use.
    for (const TextStyle& s : r.styles()) {
        font(s);
        color(s.color);
        color(s.frameColor);
        if (s.fill.isValid()) {
            color(s.fill);
        }
    }
}

bool Writer::flush() {
    // A short write counts as failure. The buffer is emptied either way, so a page is never
    // written twice.
    const bool ok = m_out.write(m_body) == m_body.size();
    m_body.clear();
    return ok;
}

int Writer::font(const TextStyle& s) {
    // An RTF font entry names one family, so only the first of the style's list is used and styles
    // sharing it share the entry.
    const QString family = s.families.value(0, QStringLiteral("Arial"));
    qsizetype i = m_fonts.indexOf(family);
    if (i < 0) {
        m_fonts << family;
        i = m_fonts.size() - 1;
    }
    return int(i);
}

int Writer::color(const QColor& c) {
    qsizetype i = m_colors.indexOf(c.rgb());
    if (i < 0) {
        m_colors << c.rgb();
        i = m_colors.size() - 1;
    }
    return int(i) + 1; // 0 is the reader's automatic colour
}

void Writer::spacer(double mm, bool pageBreak) {
    // An empty paragraph of exactly this height.
    const int h = std::max(20, twips(mm));
    m_body += "\\pard\\plain";
    if (pageBreak) {
        m_body += "\\pagebb";
    }
    m_body += "\\sb0\\sa0\\sl-" + QByteArray::number(h) + "\\slmult0\\fs2\\par\n";
}

// Builds two strings in step: `def` holds the cell definitions and `cells` their contents. RTF
// pairs them by position, so every \cellx in one needs its \cell in the other. Items must come
// sorted left to right, as ReportRows leaves them.
void Writer::row(const ReportRow& row, double left, double right) {
    const std::vector<TextStyle>& styles = m_r.styles();
    // Readers differ in which padding they take: the row's (the first cell's) and each cell's own.
    const QByteArray rowPad =
        QByteArray::number(row.cells.isEmpty() ? 0 : twips(styles[size_t(row.cells.first().style)].padding));
    QByteArray def = "\\trowd\\trgaph0\\trleft0\\trrh-" + QByteArray::number(std::max(1, twips(row.height))) +
                     "\\trpaddl" + rowPad + "\\trpaddr" + rowPad +
                     "\\trpaddt0\\trpaddb0\\trpaddfl3\\trpaddfr3\\trpaddft3\\trpaddfb3";
    QByteArray cells;
    double x = left;
    // Fills uncovered width with an empty cell, because a cell begins where the one before it
    // ends. \cellx gives the right edge, measured from the left margin.
    auto gap = [&](double to) {
        def += "\\cellx" + QByteArray::number(twips(to - left));
        cells += "\\pard\\intbl\\plain\\fs2\\cell";
        x = to;
    };
    for (const ReportItem& item : row.cells) {
        // Clips the cell to what is still free: after a cell ending at 40 mm, an item from 38 to
        // 60 starts at 40. An item left with 0.1 mm or less is dropped, text included.
        const double l = std::max(item.rect.left(), x);
        const double r = std::min(item.rect.right(), right);
        if (r <= l + 0.1) {
            continue; // covered by the cell before it
        }
        if (l > x + 0.05) {
            gap(l);
        }
        const TextStyle& s = styles[size_t(item.style)];
        // RTF allows border widths up to 75 twips; the lower bound keeps a hairline from
        // vanishing. The usual 0.2 mm gives 11.
        const int w = std::clamp(twips(s.frameWidth), 1, 75);
        const QByteArray border =
            "\\brdrs\\brdrw" + QByteArray::number(w) + "\\brdrcf" + QByteArray::number(color(s.frameColor));
        if (s.frames & TextStyle::Top) {
            def += "\\clbrdrt" + border;
        }
        if (s.frames & TextStyle::Left) {
            def += "\\clbrdrl" + border;
        }
        if (s.frames & TextStyle::Bottom) {
            def += "\\clbrdrb" + border;
        }
        if (s.frames & TextStyle::Right) {
            def += "\\clbrdrr" + border;
        }
        if (s.fill.isValid()) {
            def += "\\clcbpat" + QByteArray::number(color(s.fill));
        }
        def += (s.align & Qt::AlignTop) ? "\\clvertalt" : (s.align & Qt::AlignBottom) ? "\\clvertalb" : "\\clvertalc";
        const QByteArray pad = QByteArray::number(twips(s.padding));
        if (pad != rowPad) {
            def += "\\clpadl" + pad + "\\clpadfl3\\clpadr" + pad + "\\clpadfr3";
        }
        def += "\\cellx" + QByteArray::number(twips(r - left));
        const QByteArray align = (s.align & Qt::AlignRight)     ? "\\qr"
                                 : (s.align & Qt::AlignHCenter) ? "\\qc"
                                 : (s.align & Qt::AlignJustify) ? "\\qj"
                                                                : "\\ql";
        cells += "\\pard\\intbl\\plain" + align + "\\f" + QByteArray::number(font(s)) + "\\fs" +
                 QByteArray::number(std::lround(s.size * 2));
        if (s.bold) {
            cells += "\\b";
        }
        if (s.italic) {
            cells += "\\i";
        }
        if (s.underline) {
            cells += "\\ul";
        }
        cells += "\\cf" + QByteArray::number(color(s.color)) + ' ' + escaped(item.text) + "\\cell";
        x = r;
    }
    // No item got a cell, and a table row without cells is not valid RTF. A paragraph of the same
    // height holds the place.
    if (cells.isEmpty()) {
        spacer(row.height, false);
        return;
    }
    m_body += def + '\n' + cells + "\\row\n";
}

OpStatus Writer::run(const ReportPainter::PrintOptions& options) {
    const QSizeF page = m_r.pageSize();
    const QMarginsF m = m_r.margins();
    // The room is taken from the bottom margin and can't exceed it: a margin of 10 mm is written
    // as 7, one of 2 mm as 0.
    const double slack = std::min(kBottomSlackMm, m.bottom());
    QByteArray head = "{\\rtf1\\ansi\\ansicpg1251\\deff0\\uc1\n{\\fonttbl";
    for (int i = 0; i < m_fonts.size(); ++i) {
        head += "{\\f" + QByteArray::number(i) + "\\fswiss\\fcharset204 " + escaped(m_fonts[i]) + ";}";
    }
    // The bare semicolon is the empty entry 0, the automatic colour; it is why color() returns its
    // index plus one.
    head += "}\n{\\colortbl;";
    for (QRgb c : m_colors) {
        head += "\\red" + QByteArray::number(qRed(c)) + "\\green" + QByteArray::number(qGreen(c)) + "\\blue" +
                QByteArray::number(qBlue(c)) + ';';
    }
    head += "}\n{\\info{\\title " + escaped(m_r.title()) + "}{\\author Korvalt Ravik_PRO}}\n";
    head += "\\paperw" + QByteArray::number(twips(page.width())) + "\\paperh" +
            QByteArray::number(twips(page.height())) + "\\margl" + QByteArray::number(twips(m.left())) + "\\margr" +
            QByteArray::number(twips(m.right())) + "\\margt" + QByteArray::number(twips(m.top())) + "\\margb" +
            QByteArray::number(twips(m.bottom() - slack));
    if (page.width() > page.height()) {
        head += "\\landscape";
    }
    head += "\\viewkind1\\widowctrl0\n";
    // The head stays in the buffer and goes out with the first page's flush.
    m_body = head;

    const int first = std::max(1, options.fromPage);
    // Pages are numbered from 1 here, and a toPage of zero or less means up to the last page.
    const int last = options.toPage <= 0 ? m_r.pageCount() : std::min(options.toPage, m_r.pageCount());
    for (int p = first; p <= last; ++p) {
        if (options.cancel.isCancelled()) {
            return OpStatus::cancelled();
        }
        m_y = m.top();
        if (p > first) {
            // A page break needs a paragraph to carry it. Its height is added to m_y, so the
            // page's first row gives it up and later rows don't slide down.
            spacer(0.35, true);
            m_y += 0.35;
        }
        for (const ReportRow& r : ReportRows::rows(m_r.pageItems(p - 1))) {
            if (r.top > m_y + 0.05) {
                spacer(r.top - m_y, false);
            }
            // Rows stay in their places even when a cell reaches over the next one.
            ReportRow fitted = r;
            // Takes off the part already covered by what was written above. On a second page with
            // a 10 mm margin, a row at 10 mm that is 5 mm high starts at 10.35, gets 4.65 and
            // still ends at 15. The 0.1 keeps the height positive.
            fitted.height = std::max(0.1, r.top + r.height - std::max(m_y, r.top));
            row(fitted, m.left(), page.width() - m.right());
            m_y = std::max(m_y, r.top) + fitted.height;
        }
        if (!flush()) {
            return OpStatus::failure(m_out.errorString());
        }
        if (options.progress) {
            options.progress(p - first + 1, last - first + 1);
        }
    }
    // A document never ends in a table.
    m_body += "\\pard\\plain\\sb0\\sa0\\sl-20\\slmult0\\fs2\\par\n}\n";
    return flush() ? OpStatus() : OpStatus::failure(m_out.errorString());
}

} // namespace

QByteArray document(const PreparedReport& report, const ReportPainter::PrintOptions& options, OpStatus* status) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const OpStatus st = Writer(report, buffer).run(options);
    if (status) {
        *status = st;
    }
    // A cancelled or failed run gives an empty array, not the part written so far.
    return st.ok() ? buffer.data() : QByteArray();
}

OpStatus write(const PreparedReport& report, const QString& path, const ReportPainter::PrintOptions& options) {
    // The text goes to a temporary file that replaces the target only on commit(), so a cancelled
    // or failed export leaves an earlier file at this path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return OpStatus::failure(QStringLiteral("Не удалось создать файл «%1»: %2").arg(path, file.errorString()));
    }
    const OpStatus status = Writer(report, file).run(options);
    if (!status.ok()) {
        file.cancelWriting();
        // A cancellation is passed on unchanged so the caller can still tell it from a failure,
        // which gets the path added to its message.
        return status.isCancelled()
                   ? status
                   : OpStatus::failure(QStringLiteral("Не удалось записать файл «%1»: %2").arg(path, status.error()));
    }
    if (!file.commit()) {
        return OpStatus::failure(QStringLiteral("Не удалось записать файл «%1»: %2").arg(path, file.errorString()));
    }
    return {};
}

} // namespace RtfExport
