/*
 * Measures text contrast on widgets under every theme that StyleManager offers. The test applies a
 * theme, builds fresh widgets and passes each to expectReadable with the palette roles to compare.
 * That helper reads both colours from the widget's palette and checks their contrast, worked out
 * from two luminances, against a least value. The theme is application-wide state, so the test
 * ends by applying "Windows".
 */
#include "app/StyleManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cmath>

namespace {

double luminance(const QColor& c) {
    // Undoes the sRGB gamma: dark values lie on a straight line, the rest on a power curve. Each
    // channel stays within 0 to 1, and as the weights below add up to 1, so does the luminance.
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The contrast ratio of text on ground as accessibility guidelines define it (1 to 21).
double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    // Dividing the lighter by the darker makes the order of the arguments irrelevant. The 0.05
    // keeps black from dividing by zero: white on black gives 1.05 / 0.05 = 21, equal colours give
    // 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Pair {
    const char* what;
    QPalette::ColorGroup group;
    QPalette::ColorRole text;
    QPalette::ColorRole ground;
    double least; // 4.5 for what is read; 3 for what is disabled and only needs to be made out
};

void expectReadable(const QString& theme, QWidget& w, std::initializer_list<Pair> pairs) {
    // The widget is never shown, so the style must be made to polish it here; until then its
    // palette can lack the theme's colours.
    w.ensurePolished();
    for (const Pair& p : pairs) {
        const QColor text = w.palette().color(p.group, p.text);
        const QColor ground = w.palette().color(p.group, p.ground);
        EXPECT_GE(contrast(text, ground), p.least) << qPrintable(theme) << ": " << p.what << " "
                                                   << qPrintable(text.name()) << " on " << qPrintable(ground.name());
    }
}

} // namespace

// Every theme's grids (plain and alternate rows), date pickers, fields and disabled controls stay readable.
TEST(Themes, GridsPickersAndDisabledControlsHaveReadableContrast) {
    const QStringList themes = StyleManager::available();
    for (const QString& theme : themes) {
        ASSERT_TRUE(StyleManager::apply(theme)) << qPrintable(theme);
        const auto A = QPalette::Active, D = QPalette::Disabled;

        QTableView grid;
        grid.setAlternatingRowColors(true);
        expectReadable(theme, grid,
                       {{"row", A, QPalette::Text, QPalette::Base, 4.5},
                        {"alternate row", A, QPalette::Text, QPalette::AlternateBase, 4.5},
                        {"selected row", A, QPalette::HighlightedText, QPalette::Highlight, 4.5}});

        QTreeWidget list; // the journal audit's findings
        expectReadable(theme, list, {{"list", A, QPalette::Text, QPalette::Base, 4.5}});

        QDateEdit picker;
        expectReadable(theme, picker, {{"date picker", A, QPalette::Text, QPalette::Base, 4.5}});
        QDateEdit offPicker;
        offPicker.setEnabled(false);
        expectReadable(theme, offPicker, {{"disabled date picker", D, QPalette::Text, QPalette::Base, 3.0}});

        QLineEdit offField;
        offField.setEnabled(false);
        expectReadable(theme, offField, {{"disabled field", D, QPalette::Text, QPalette::Base, 3.0}});
        QComboBox offBox;
        offBox.setEnabled(false);
        expectReadable(theme, offBox, {{"disabled drop-down", D, QPalette::Text, QPalette::Base, 3.0}});
        QPushButton offButton;
        offButton.setEnabled(false);
        expectReadable(theme, offButton, {{"disabled button", D, QPalette::ButtonText, QPalette::Button, 3.0}});
    }
    StyleManager::apply(QStringLiteral("Windows"));
}
