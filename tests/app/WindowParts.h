/*
 * Gives tests one short function for each widget or tab they reach in the main window. Each passes
 * find() the type it wants, with an object name for plain Qt widgets and without one for the
 * program's own classes. The names must match those set in the window; a mismatch still compiles
 * and shows only as a failed expectation when a test runs.
 */
#pragma once

// The main window's parts as a test finds them: by their design names, since the window hands out no widgets.
#include "app/ArticleFileCommands.h"
#include "app/ArticleTab.h"
#include "app/DictionaryTab.h"
#include "app/Form1.h"
#include "app/JournalTab.h"
#include "app/MainMenu.h"
#include "app/RegisterTab.h"
#include "app/SalesTab.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace Parts {

// Searches all levels below root. Without a name the first child of type T is taken, so the type
// should occur once in the window. A miss records a failure and returns null, and the test goes
// on: ASSERT cannot be used in a function that returns a value, so callers must not count on a
// non-null result.
template <typename T> T* find(const QObject* root, const char* name = nullptr) {
    T* found = name ? root->findChild<T*>(QLatin1String(name)) : root->findChild<T*>();
    EXPECT_NE(found, nullptr) << "no " << (name ? name : "part") << " in the window";
    return found;
}

inline QLabel* brandLabel(const Form1* w) {
    return find<QLabel>(w, "Label3");
}
inline QLineEdit* passEdit(const Form1* w) {
    return find<QLineEdit>(w, "DBEdit1");
}
inline QLineEdit* ipEdit(const Form1* w) {
    return find<QLineEdit>(w, "DBEdit2");
}
inline QPushButton* checkButton(const Form1* w) {
    return find<QPushButton>(w, "CheckRroButton");
}
inline QComboBox* registerSelector(const Form1* w) {
    return find<QComboBox>(w, "RegisterSelector");
}
inline QTabWidget* pages(const Form1* w) {
    return find<QTabWidget>(w, "PageControl1");
}
inline QPlainTextEdit* memo1(const Form1* w) {
    return find<QPlainTextEdit>(w, "Memo1");
}
inline QTextEdit* richEdit1(const Form1* w) {
    return find<QTextEdit>(w, "RichEdit1");
}
inline QPlainTextEdit* memo2(const Form1* w) {
    return find<QPlainTextEdit>(w, "Memo2");
}
inline ArticleTab* articleTab(const Form1* w) {
    return find<ArticleTab>(w);
}
inline JournalTab* journalTab(const Form1* w) {
    return find<JournalTab>(w);
}
inline SalesTab* salesTab(const Form1* w) {
    return find<SalesTab>(w);
}
inline RegisterTab* registerTab(const Form1* w) {
    return find<RegisterTab>(w);
}
inline DictionaryTab* dictionaryTab(const Form1* w) {
    return find<DictionaryTab>(w);
}
inline MainMenu* mainMenu(const Form1* w) {
    return find<MainMenu>(w);
}
inline ArticleFileCommands* articleFiles(const Form1* w) {
    return find<ArticleFileCommands>(w);
}

} // namespace Parts
