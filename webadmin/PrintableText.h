#pragma once

#include <QString>

// Text from a server made safe to print on a terminal or show in a box: control characters (an escape sequence
// could rewrite the terminal, a lone CR overwrite a line) become visible "\xHH" marks. Tabs, line feeds and
// CR LF pairs stay as they are.
namespace PrintableText {

QString of(const QString& text);

} // namespace PrintableText
