#include "WindowScaler.h"

#include <QApplication>
#include <QHeaderView>
#include <QVariant>
#include <QWidget>

namespace WindowScaler {

namespace {

// The design value of a property, stored on the widget the first time it is scaled.
template <typename T> T design(QObject* o, const char* name, T current) {
    const QVariant v = o->property(name);
    if (v.isValid()) {
        return v.value<T>();
    }
    o->setProperty(name, QVariant::fromValue(current));
    return current;
}

int scaled(int value, int percent) {
    return (value * percent + 50) / 100;
}

void scaleFont(QWidget* w, bool own, int percent) {
    if (!own) {
        return;
    }
    const qreal size = design<qreal>(w, "_designPointSize", w->font().pointSizeF());
    if (size <= 0) {
        return;
    }
    QFont f = w->font();
    f.setPointSizeF(size * percent / 100.0);
    w->setFont(f);
}

void scaleFixedSize(QWidget* w, int percent) {
    const bool fixedWidth = w->property("_designWidth").isValid() ||
                            (w->minimumWidth() == w->maximumWidth() && w->maximumWidth() < QWIDGETSIZE_MAX);
    const bool fixedHeight = w->property("_designHeight").isValid() ||
                             (w->minimumHeight() == w->maximumHeight() && w->maximumHeight() < QWIDGETSIZE_MAX);
    if (fixedWidth) {
        w->setFixedWidth(scaled(design<int>(w, "_designWidth", w->maximumWidth()), percent));
    }
    if (fixedHeight) {
        w->setFixedHeight(scaled(design<int>(w, "_designHeight", w->maximumHeight()), percent));
    }
}

QList<int> sectionSizes(QHeaderView* header) {
    QList<int> sizes;
    for (int i = 0; i < header->count(); ++i) {
        sizes << header->sectionSize(i);
    }
    return sizes;
}

// Records the header's design sizes and font before anything is changed: a new default size resizes the sections
// too, and a grid's new font would reach its header first.
void recordHeader(QHeaderView* header) {
    design<qreal>(header, "_designPointSize", header->font().pointSizeF());
    design<int>(header, "_designDefaultSection", header->defaultSectionSize());
    design<QList<int>>(header, "_designSections", sectionSizes(header));
}

void scaleHeader(QHeaderView* header, int percent) {
    header->setDefaultSectionSize(
        scaled(design<int>(header, "_designDefaultSection", header->defaultSectionSize()), percent));
    if (header->orientation() != Qt::Horizontal) {
        return;
    }
    const QList<int> designSizes = design<QList<int>>(header, "_designSections", sectionSizes(header));
    for (int i = 0; i < header->count() && i < designSizes.size(); ++i) {
        header->resizeSection(i, scaled(designSizes[i], percent));
    }
}

// A window the user may resize has its design size as its least size and as the size it is scaled from (so 100
// puts the default size back, whatever the user had made of it).
void scaleWindowSize(QWidget* root, int percent) {
    if (root->minimumSize() == root->maximumSize()) {
        scaleFixedSize(root, percent);
        return;
    }
    const QSize least = design<QSize>(root, "_designMinimumSize", root->minimumSize());
    const QSize size(scaled(least.width(), percent), scaled(least.height(), percent));
    root->setMinimumSize(size);
    root->resize(size);
}

} // namespace

void apply(QWidget* root, int percent) {
    // Under a style sheet a widget takes its parent's font once, when it is polished, and no longer follows it: every
    // font is then scaled on its own. A widget scaled once stays scaled on its own.
    const bool styleSheet = !qApp->styleSheet().isEmpty();
    for (QHeaderView* header : root->findChildren<QHeaderView*>()) {
        recordHeader(header);
    }
    scaleFont(root, true, percent);
    scaleWindowSize(root, percent);
    for (QWidget* w : root->findChildren<QWidget*>()) {
        // A pop-up menu is a window of its own and takes no font from the menu bar it drops from; a grid's header
        // does not always follow its grid's font (the sales grid's kept its design size): both are scaled themselves.
        scaleFont(w,
                  styleSheet || w->isWindow() || qobject_cast<QHeaderView*>(w) != nullptr ||
                      w->testAttribute(Qt::WA_SetFont) || w->property("_designPointSize").isValid(),
                  percent);
        scaleFixedSize(w, percent);
        if (auto* header = qobject_cast<QHeaderView*>(w)) {
            scaleHeader(header, percent);
        }
    }
}

} // namespace WindowScaler
