/*
 * Builds the main window and joins its tabs, menu and register operations. The constructor makes
 * everything that works without data; bind then takes the data form and connects registers,
 * journal, sales and dictionary, and the report and receipt windows are bound after it because
 * their commands use m_data. Operations run through m_runner and report through m_context, whose
 * signals reach the logs and the brand label. Changes of the runner's state or of the active
 * register end in applyCommandStates, which decides what is enabled. Closing and restarting share
 * confirmEnd and closeEvent.
 */
#include "Form1.h"

#include "ArticleFileCommands.h"
#include "ArticleRegisterCommands.h"
#include "ArticleTab.h"
#include "ArticleTableModel.h"
#include "CommandStates.h"
#include "DictionaryLists.h"
#include "DictionaryTab.h"
#include "DoctorWindow.h"
#include "FindRegistersDialog.h"
#include "Form2.h"
#include "Form4.h"
#include "FullScreenScaling.h"
#include "HelpCommands.h"
#include "IdentityCommands.h"
#include "JournalAuditPanel.h"
#include "JournalCascade.h"
#include "JournalCommands.h"
#include "JournalDeleteCommands.h"
#include "JournalTab.h"
#include "MainMenu.h"
#include "MessageBox.h"
#include "MonthExportCommands.h"
#include "OperationRunner.h"
#include "ProgramVersion.h"
#include "ReceiptViewCommands.h"
#include "RegisterList.h"
#include "RegisterTab.h"
#include "ReportCommands.h"
#include "SalesRows.h"
#include "SalesTab.h"
#include "Settings.h"
#include "StyleManager.h"
#include "WebAdminCommands.h"
#include "WindowContext.h"
#include "WindowScaler.h"

#include "db/DbMessages.h"
#include "link/LinkMessages.h"
#include "link/PortList.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

#include <utility>

namespace {
const QString kTitle = QStringLiteral("Korvalt Ravik_PRO v%1 (2025) ").arg(programVersion());
const QColor kMoneyGreen(0xC0, 0xDC, 0xC0);

// The window was designed in Tahoma; where it is missing (Linux), DejaVu Sans Condensed is about as wide. The
// fallback that the system would pick for Tahoma is wider and cuts column titles.
QFont windowFont(int points) {
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed")});
    font.setPointSize(points);
    return font;
}
} // namespace

// m_data is still null here and stays so until bind, so the lambdas made in the constructor test
// it at each call and fall back to empty link settings or an empty register number.
Form1::Form1(QString workingFolder, QWidget* parent) : QMainWindow(parent), m_workingFolder(std::move(workingFolder)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kTitle);

    setFont(windowFont(9));

    // The same palette is given to the central panel further down, which covers the window and
    // would otherwise hide the colour.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kMoneyGreen);
    setPalette(pal);
    setAutoFillBackground(true);

    m_menu = new MainMenu(this);
    // The link settings come from the data form's active register once the window is bound to it.
    m_context = new WindowContext(
        this, [this] { return m_data ? m_data->registers()->linkSettings() : LinkSettings{}; }, this);
    // The runner takes the context by reference, so the context must exist first.
    m_runner = new OperationRunner(*m_context, this);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralPanel"));
    central->setAutoFillBackground(true);
    central->setPalette(pal);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->setSpacing(2);

    auto* top = new QWidget(central);
    top->setObjectName(QStringLiteral("TopPanel"));
    top->setFixedHeight(54);
    buildTopPanel(top);
    layout->addWidget(top);

    m_pages = new QTabWidget(central);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_articleTab = new ArticleTab(m_pages);
    m_journalTab = new JournalTab(m_pages);
    m_salesTab = new SalesTab(m_pages);
    m_registerTab = new RegisterTab(m_pages);
    m_dictionaryTab = new DictionaryTab(m_pages);
    m_pages->addTab(m_articleTab, QStringLiteral("Кодировка РРО"));
    m_pages->addTab(m_journalTab, QStringLiteral("Чтение КЛЭФ"));
    m_pages->addTab(m_salesTab, QStringLiteral("Отчёт Продаж"));
    m_pages->addTab(m_registerTab, QStringLiteral("Регистрация PPO"));
    m_pages->addTab(m_dictionaryTab, QStringLiteral("Таблица УКТ ВЭД"));
    // Start-up step 6: the end date picker of the sales filter takes the date of the start time.
    m_salesTab->setEndDate(QDateTime::currentDateTime().date());
    layout->addWidget(m_pages, 1);
    // Themes paint the pages through style sheets, which plain widget subclasses ignore without this.
    for (int i = 0; i < m_pages->count(); ++i) {
        m_pages->widget(i)->setAttribute(Qt::WA_StyledBackground, true);
    }
    // Grids and their titles in the design's smaller size: every title fits its column's design width.
    for (QTableView* grid : m_pages->findChildren<QTableView*>()) {
        grid->setFont(windowFont(8));
    }

    // Hidden logs of the link; nothing reads them back.
    m_memo1 = new QPlainTextEdit(central);
    m_memo1->setObjectName(QStringLiteral("Memo1"));
    m_memo1->setReadOnly(true);
    m_memo1->hide();
    m_richEdit1 = new QTextEdit(m_registerTab);
    m_richEdit1->setObjectName(QStringLiteral("RichEdit1"));
    m_richEdit1->setReadOnly(true);
    m_richEdit1->hide();
    m_memo2 = new QPlainTextEdit(m_journalTab);
    m_memo2->setObjectName(QStringLiteral("Memo2"));
    m_memo2->setReadOnly(true);
    m_memo2->hide();

    setCentralWidget(central);
    // The designed size is the default and the least; the grids and the chart take what the user adds.
    setMinimumSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    resize(minimumSize());
    // Kept apart from the current size because WindowScaler changes that: fitToScreen measures
    // each scale against the unscaled design.
    m_designSize = minimumSize();
    move(100, 40);

    // The menu items hold the truth about which tabs show. Code that wants a tab hidden unchecks
    // its item, as applySettings does, and the tab follows through toggled.
    connect(m_menu->showJournal, &QAction::toggled, this, [this](bool on) { setTabShown(m_journalTab, on); });
    connect(m_menu->showSales, &QAction::toggled, this, [this](bool on) { setTabShown(m_salesTab, on); });
    connect(m_menu->showRegisters, &QAction::toggled, this, [this](bool on) { setTabShown(m_registerTab, on); });
    connect(m_menu->showDictionary, &QAction::toggled, this, [this](bool on) { setTabShown(m_dictionaryTab, on); });
    connect(m_menu->fastExchange, &QAction::toggled, this, &Form1::setFastExchange);
    connect(m_menu->saveSettings, &QAction::triggered, this, &Form1::saveSettings);
    connect(m_menu->fullScreen, &QAction::toggled, this, &Form1::setFullScreen);
    // The question is asked here and not in restart, which ends the program without asking.
    connect(m_menu->restart, &QAction::triggered, this, [this] {
        if (confirmEnd(QStringLiteral("Перезапустить программу?"))) {
            restart();
        }
    });
    m_menu->restoreDb->setEnabled(true);
    connect(m_menu->restoreDb, &QAction::triggered, this, &Form1::restoreDbRequested);
    connect(m_menu->exit, &QAction::triggered, this, &QWidget::close);

    // The commands get a function instead of a text, so they read the brand label as it stands
    // when they run, after showConnection may have changed it.
    m_articleFiles = new ArticleFileCommands(
        m_articleTab, [this] { return m_label3->text(); }, this);
    m_menu->openCsv->setEnabled(true);
    m_menu->saveCsv->setEnabled(true);
    m_menu->openXls->setEnabled(true);
    m_menu->saveXls->setEnabled(true);
    connect(m_menu->openCsv, &QAction::triggered, m_articleFiles, &ArticleFileCommands::C1Click);
    connect(m_menu->saveCsv, &QAction::triggered, m_articleFiles, &ArticleFileCommands::C2Click);
    connect(m_menu->openXls, &QAction::triggered, m_articleFiles, &ArticleFileCommands::X2Click);
    connect(m_menu->saveXls, &QAction::triggered, m_articleFiles, &ArticleFileCommands::X3Click);
    connect(m_articleFiles, &ArticleFileCommands::traceLine, this, &Form1::appendTrace);
    connect(m_articleTab, &ArticleTab::traceLine, this, &Form1::appendTrace);
    connect(m_salesTab, &SalesTab::traceLine, this, &Form1::appendTrace);
    connect(m_dictionaryTab, &DictionaryTab::traceLine, this, &Form1::appendTrace);
    // A press on empty window space ends cell editing in the article grid; mousePressEvent sends
    // the signal.
    connect(this, &Form1::backgroundClicked, m_articleTab, [this] { m_articleTab->setEditingMode(false); });
    new ArticleRegisterCommands(m_articleTab, m_context, m_runner, [this] { // owned by the tab
        return m_data ? m_data->registers()->activeRegister().zn : QString();
    });

    // What the register operations report reaches the widgets here, queued and in order.
    connect(m_context, &WindowContext::exchangeLogLine, m_memo1, &QPlainTextEdit::appendPlainText);
    connect(m_context, &WindowContext::traceLogLine, this, &Form1::appendTrace);
    connect(m_context, &WindowContext::journalLogLineAdded, m_memo2, &QPlainTextEdit::appendPlainText);
    connect(m_context, &WindowContext::connectionChanged, this, &Form1::showConnection);
    // The direct call after this connection gives the buttons their first state, before the runner
    // has announced any change.
    connect(m_runner, &OperationRunner::stateChanged, this, &Form1::applyCommandStates);
    applyCommandStates();
}

Form1::~Form1() {
    // Runs before Qt deletes the child objects, so operations are shut down while the widgets they
    // report to still exist.
    shutDownOperations();
}

void Form1::shutDownOperations() {
    m_runner->shutDown();
    // Null when the window was never bound to a data form.
    if (m_journalCommands) {
        m_journalCommands->shutDown();
    }
}

void Form1::bind(Form2& data) {
    // Set before anything else: bindRegisterChoice and applyCommandStates, both called below, read
    // it.
    m_data = &data;
    RegisterList* registers = data.registers();

    // Step 1 of the window's creation: the free serial ports and "LAN" for the register grid.
    m_registerTab->setConnectionTypes(
        PortList::available([this](const QString& line) { m_memo2->appendPlainText(line); }));
    m_registerTab->bind(registers);
    m_journalTab->bind(data.journal());
    m_salesTab->bind(data.sales());
    m_journalCommands = new JournalCommands(*m_journalTab, data, *m_context, *m_runner, m_workingFolder, this);
    new JournalDeleteCommands(*m_journalTab, data, *m_context, *m_runner, this, this);
    // registerChosen comes from a choice in the selector, not from a refresh of the list, so a
    // refresh doesn't reset the start number this way.
    connect(this, &Form1::registerChosen, m_journalTab, &JournalTab::resetStartNumber);
    bindRegisterChoice();

    m_identity = new IdentityCommands(*m_runner, *registers, data.database(), this);
    connect(m_checkButton, &QPushButton::clicked, m_identity, &IdentityCommands::checkRegister);
    connect(m_registerTab->readHeaderButton(), &QPushButton::clicked, m_identity, &IdentityCommands::readHeader);
    connect(m_identity, &IdentityCommands::headerForActive, m_registerTab, &RegisterTab::setPendingHeader);
    connect(m_identity, &IdentityCommands::failed, this, &Form1::showDatabaseFailure);
    m_identity->setWorkingFolder(m_workingFolder);
    DoctorWindow::attach(*m_identity, this);
    // Each click opens a new modeless dialog that deletes itself on closing. Without a database
    // the button does nothing, as the dialog needs one to look up and store registers.
    connect(m_registerTab->findButton(), &QPushButton::clicked, this, [this, registers, db = data.database()] {
        if (db) {
            auto* dialog = new FindRegistersDialog(db, registers, this);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->show();
        }
    });
    connect(registers, &RegisterList::failed, this, &Form1::showDatabaseFailure);
    new WebAdminCommands(*m_runner, *registers, m_registerTab->grid(), m_menu->registerPc, m_menu->unregisterPc, this);
    // The sales tab shows its own failure in place of the grid: the log keeps it, no box on top.
    connect(data.sales(), &SalesRows::failed, this,
            [this](const QString& detail) { m_memo1->appendPlainText(DbMessages::failed(detail)); });
    connect(data.journal(), &JournalCascade::failed, this, &Form1::showReadFailure);

    DictionaryLists* dictionary = data.dictionary();
    m_dictionaryTab->bind(dictionary);
    // The present codes are handed over once, and the signal connected next carries later changes;
    // without this first call the article tab would wait for a change.
    m_articleTab->setCodeChoices(dictionary->kfCodes());
    connect(dictionary, &DictionaryLists::kfCodesChanged, m_articleTab, &ArticleTab::setCodeChoices);
    // Unlike the codes, the abbreviations are fetched through a function at the moment of use, so
    // no copy has to be kept up to date here.
    m_articleTab->setDictionaryProvider([dictionary] { return dictionary->abbreviationCodes(); });
    // With m_data set, hasActive can now be true, so commands that need an active register may
    // become available.
    applyCommandStates();
}

void Form1::bindUpdateWindow(Form5& updateWindow) {
    new HelpCommands(*m_menu, updateWindow, m_workingFolder, this);
}

void Form1::bindReportWindow(Form3& reportWindow) {
    auto* reports = new ReportCommands(*m_menu, *m_data, reportWindow, m_workingFolder, this);
    connect(m_journalTab->auditPanel(), &JournalAuditPanel::actRequested, reports, &ReportCommands::auditAct);
    if (m_data) {
        new MonthExportCommands(m_menu->reportMonth, *m_data, m_workingFolder, this);
    }
}

void Form1::bindReceiptViewer(Form4& viewer) {
    // The viewer asks for the title when it needs it and so gets the current caption of the brand
    // label.
    viewer.setRegisterTitleSource([this] { return m_label3->text(); });
    if (m_data) {
        new ReceiptViewCommands(*m_journalTab, *m_data, viewer, *m_context, *m_runner, this);
    }
}

void Form1::bindRegisterChoice() {
    RegisterList* registers = m_data->registers();
    // QComboBox emits activated when the user chooses, not on setCurrentIndex, so filling the
    // selector can't select a register. registerChosen goes out first: the journal's start number
    // is reset before the new register becomes active.
    connect(m_registerSelector, &QComboBox::activated, this, [this, registers](int index) {
        emit registerChosen();
        registers->selectRegister(m_registerSelector->itemText(index));
    });
    auto fill = [this, registers] {
        // Clearing and refilling would send index changes for rows that are only passing states;
        // the blocker holds them back until the active row is set.
        const QSignalBlocker block(m_registerSelector);
        const QStringList items = registers->factoryNumbers();
        QStringList current;
        for (int i = 0; i < m_registerSelector->count(); ++i) {
            current << m_registerSelector->itemText(i);
        }
        // The items are replaced only if the numbers differ. When just the active register moved,
        // the list stays and only the index is set.
        if (current != items) {
            m_registerSelector->clear();
            m_registerSelector->addItems(items);
        }
        m_registerSelector->setCurrentIndex(registers->activeRow());
    };
    connect(registers, &RegisterList::registersChanged, this, fill);
    connect(registers, &RegisterList::activeRegisterChanged, this, &Form1::showActiveRegister);
    // The signals report later changes only, so the selector and the top fields are filled once by
    // hand.
    fill();
    showActiveRegister(registers->activeRegister());
}

void Form1::showActiveRegister(const RegisterRow& active) {
    // The field names don't match the captions: pass is shown under "подключение" and ip under
    // "параметр".
    m_dbEdit1->setText(active.pass);
    m_dbEdit2->setText(active.ip);
    applyCommandStates();
}

void Form1::showConnection(ConnectionState state, const QString& title) {
    // The new colour depends on the state and on the colour so far, so m_brandColor is updated
    // before the style sheet is built from it. applyStyleColours later reuses the stored value.
    m_brandColor = BrandLabel::color(state, m_brandColor);
    m_label3->setText(connectionCaption(state, title));
    m_label3->setStyleSheet(BrandLabel::styleSheet(m_brandColor, StyleManager::isDark()));
}

void Form1::applyCommandStates() {
    // One pure snapshot of the runner's state and the presence of an active register decides all
    // the buttons below, so they can't disagree. A new register command belongs in CommandStates
    // and here, not in its own handler.
    const CommandStates s = commandStates(m_runner->state(), m_data && m_data->registers()->hasActive());
    m_checkButton->setEnabled(s.checkRegister);
    m_registerSelector->setEnabled(s.registerChoice);
    m_registerTab->readHeaderButton()->setEnabled(s.readHeader);
    // The grid takes the opposite flag, "locked", so the active register can't be switched there
    // while the selector in the top panel is disabled.
    m_registerTab->setRegisterChoiceLocked(!s.registerChoice);
    m_articleTab->setRegisterCommandsEnabled(s.readArticles, s.writeArticles, s.deleteArticles, s.stop);
    m_journalTab->setCommandsEnabled(s.readJournal, s.stop);
    m_journalTab->setReceiptCommandsEnabled(s.viewReceipt, s.deleteJournal);
    showOperationStatus();
}

void Form1::showDatabaseFailure(const QString& message) {
    MessageBox::warning(this, LinkMessages::ravik(), message);
}

void Form1::appendTrace(const QString& line) {
    // QTextEdit::append may take a line for rich text; escaping keeps characters such as "<" in a
    // trace line from acting as markup.
    m_richEdit1->append(line.toHtmlEscaped());
}

void Form1::showReadFailure(const QString& detail) {
    // Each failure is logged, but a box appears only if the text differs from the last one shown:
    // A, A, B, A gives four log lines and three boxes.
    const QString message = DbMessages::failed(detail);
    m_memo1->appendPlainText(message);
    // The views follow a journal read every few hundred milliseconds: one box per failure, not one per refresh.
    if (message != m_lastReadFailure) {
        m_lastReadFailure = message;
        showDatabaseFailure(message);
    }
}

// Row 0 of the grid holds captions and row 1 the fields, one column for each pair; column 5 holds
// the operation status above the busy bar.
void Form1::buildTopPanel(QWidget* top) {
    auto* grid = new QGridLayout(top);
    grid->setContentsMargins(6, 0, 6, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(0);

    auto caption = [top](const QString& text) {
        auto* l = new QLabel(text, top);
        l->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        return l;
    };

    grid->addWidget(caption(QStringLiteral("Марка")), 0, 0);
    m_label3 = new QLabel(LinkMessages::korvalt(), top);
    m_label3->setObjectName(QStringLiteral("Label3"));
    // The brand label keeps its own colour under every style: the colour carries the connection state.
    QFont brandFont = m_label3->font();
    brandFont.setBold(true);
    brandFont.setPointSize(15);
    m_label3->setFont(brandFont);
    m_label3->setStyleSheet(BrandLabel::styleSheet(BrandColor::Initial));
    m_label3->setMinimumWidth(220);
    grid->addWidget(m_label3, 1, 0);

    grid->addWidget(caption(QStringLiteral("подключение")), 0, 1);
    m_dbEdit1 = new QLineEdit(top);
    m_dbEdit1->setObjectName(QStringLiteral("DBEdit1"));
    m_dbEdit1->setReadOnly(true);
    m_dbEdit1->setFixedWidth(110);
    grid->addWidget(m_dbEdit1, 1, 1);

    grid->addWidget(caption(QStringLiteral("параметр")), 0, 2);
    m_dbEdit2 = new QLineEdit(top);
    m_dbEdit2->setObjectName(QStringLiteral("DBEdit2"));
    m_dbEdit2->setReadOnly(true);
    m_dbEdit2->setFixedWidth(130);
    grid->addWidget(m_dbEdit2, 1, 2);

    m_checkButton = new QPushButton(QStringLiteral("проверить РРО"), top);
    m_checkButton->setObjectName(QStringLiteral("CheckRroButton"));
    m_checkButton->setFixedWidth(130);
    // Stays off until applyCommandStates finds that the register can be checked.
    m_checkButton->setEnabled(false);
    grid->addWidget(m_checkButton, 1, 3);

    grid->addWidget(caption(QStringLiteral("номер активного РРО")), 0, 4);
    m_registerSelector = new QComboBox(top);
    m_registerSelector->setObjectName(QStringLiteral("RegisterSelector"));
    m_registerSelector->setFixedWidth(160);
    grid->addWidget(m_registerSelector, 1, 4);

    // While a register operation runs: what runs, and a bar that moves so the wait shows life.
    m_operationStatus = new QLabel(top);
    m_operationStatus->setObjectName(QStringLiteral("OperationStatus"));
    m_operationStatus->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    m_operationStatus->hide();
    grid->addWidget(m_operationStatus, 0, 5);
    m_busyIndicator = new QProgressBar(top);
    m_busyIndicator->setObjectName(QStringLiteral("BusyIndicator"));
    // Equal minimum and maximum put the bar into Qt's busy mode, which moves without a known
    // progress.
    m_busyIndicator->setRange(0, 0);
    m_busyIndicator->setTextVisible(false);
    m_busyIndicator->setFixedSize(160, 14);
    m_busyIndicator->hide();
    grid->addWidget(m_busyIndicator, 1, 5, Qt::AlignRight | Qt::AlignVCenter);

    // The last column takes all spare width: the fields stay together on the left and the status
    // keeps to the right edge.
    grid->setColumnStretch(5, 1);
}

void Form1::showOperationStatus() {
    // The name only: with the phase the line would not fit beside the register choice.
    const bool busy = m_runner->state() != RunState::Idle;
    // The name is read only while something runs; when idle the label keeps its old text, which is
    // hidden.
    if (busy) {
        m_operationStatus->setText(QStringLiteral("Выполняется: %1").arg(m_runner->runningName()));
    }
    m_operationStatus->setVisible(busy);
    m_busyIndicator->setVisible(busy);
}

void Form1::applySettings() {
    // A problem with the settings is shown but doesn't stop the start: the values that load
    // returned are applied all the same.
    const Settings::Values v = Settings(m_workingFolder).load();
    if (!v.problem.isEmpty()) {
        MessageBox::warning(this, QStringLiteral("Ошибка"), v.problem);
    }
    // The items start checked; a key that reads false toggles its item, which hides the tab.
    m_menu->showJournal->setChecked(v.readKlef);
    m_menu->showSales->setChecked(v.report);
    m_menu->showRegisters->setChecked(v.regRro);
    m_menu->showDictionary->setChecked(v.tablYkt);
    {
        // Checking the item would otherwise call setFastExchange and write the value just read
        // back to the settings. The context is therefore told directly afterwards.
        const QSignalBlocker noSave(m_menu->fastExchange);
        m_menu->fastExchange->setChecked(v.fastExchange);
    }
    m_context->setFastExchange(v.fastExchange);
    // On an unknown style name the program keeps its style. The menu is built after this, so its
    // mark shows the style really in use and not the name in the settings.
    if (!StyleManager::apply(v.setStyle)) {
        MessageBox::warning(this, LinkMessages::ravik(),
                            QStringLiteral("Стиль \"%1\" не найден; оставлен текущий стиль.").arg(v.setStyle));
    }
    applyStyleColours();
    buildStyleMenu();
}

void Form1::buildStyleMenu() {
    m_menu->styleMenu->clear();
    auto* group = new QActionGroup(m_menu->styleMenu);
    group->setExclusive(true);
    const QString active = StyleManager::current();
    for (const QString& name : StyleManager::available()) {
        QAction* a = m_menu->styleMenu->addAction(name);
        a->setCheckable(true);
        // Case is ignored, so a style whose name differs only in letter case still gets its mark.
        a->setChecked(name.compare(active, Qt::CaseInsensitive) == 0);
        group->addAction(a);
        // The action is captured and its text read at the click, so chooseStyle gets the caption
        // as it then stands, with any mnemonic mark in it.
        connect(a, &QAction::triggered, this, [this, a] { chooseStyle(a->text()); });
    }
}

void Form1::chooseStyle(const QString& caption) {
    QApplication::beep();
    QString name = caption;
    // An "&" in a menu text marks a keyboard mnemonic and isn't part of the style name: "&Dark"
    // must be saved and applied as "Dark".
    name.remove(u'&');
    // A failed save only warns; the style is still applied, for this run.
    if (!Settings(m_workingFolder).saveStyle(name)) {
        MessageBox::warning(this, QStringLiteral("Ошибка"),
                            QStringLiteral("Не удалось записать настройки в файл %1").arg(Settings::kFileName));
    }
    // A style sheet gives each widget its parent's font of the moment: the style changes at the design size.
    const bool full = m_menu->fullScreen->isChecked();
    if (full) {
        WindowScaler::apply(this, 100);
    }
    StyleManager::apply(name);
    applyStyleColours();
    if (full) {
        // Called directly because the menu item stays checked throughout, so no toggled signal
        // would bring the scale back.
        setFullScreen(true);
    }
    for (QAction* a : m_menu->styleMenu->actions()) {
        QString n = a->text();
        n.remove(u'&');
        a->setChecked(n == name);
    }
}

void Form1::applyStyleColours() {
    const bool dark = StyleManager::isDark();
    // The label's colours depend on whether the style is dark, so each style change has to rebuild
    // its sheet; the connection state itself doesn't change here.
    m_label3->setStyleSheet(BrandLabel::styleSheet(m_brandColor, dark));
    m_articleTab->setDarkStyle(dark);
}

void Form1::setTabShown(QWidget* tab, bool shown) {
    // A hidden page stays in the tab widget at its index, so indexOf finds it again when it is to
    // be shown.
    m_pages->setTabVisible(m_pages->indexOf(tab), shown);
}

void Form1::saveSettings() {
    // Covers the four tab choices only; the style and the fast exchange are saved as soon as they
    // change.
    const bool ok = Settings(m_workingFolder)
                        .saveTabs(m_menu->showJournal->isChecked(), m_menu->showSales->isChecked(),
                                  m_menu->showRegisters->isChecked(), m_menu->showDictionary->isChecked());
    if (!ok) {
        MessageBox::warning(this, QStringLiteral("Ошибка"),
                            QStringLiteral("Не удалось записать настройки в файл %1").arg(Settings::kFileName));
    }
}

// A link setting: it takes effect with the next command sent and is kept at once, like the style.
void Form1::setFastExchange(bool on) {
    // The context gets the value before the save is tried, so the setting works in this run even
    // if the file can't be written.
    m_context->setFastExchange(on);
    if (!Settings(m_workingFolder).saveFastExchange(on)) {
        MessageBox::warning(this, QStringLiteral("Ошибка"),
                            QStringLiteral("Не удалось записать настройки в файл %1").arg(Settings::kFileName));
    }
}

void Form1::setFullScreen(bool on) {
    // Unchecking puts the design sizes and fonts back and the window at its design place.
    if (!on) {
        WindowScaler::apply(this, 100);
        move(100, 40);
        return;
    }
    const QScreen* scr = screen();
    // Without a screen there is nothing to measure, so the window just moves to the corner and
    // keeps its scale.
    if (!scr) {
        move(0, 0);
        return;
    }
    // The full screen width picks the wanted scale, and the area left free by desktop panels
    // limits it.
    fitToScreen(scr->geometry(), scr->availableGeometry());
}

void Form1::fitToScreen(const QRect& screen, const QRect& available) {
    // The corner of the available area: (0, 0) unless a panel of the desktop lies along the top or left edge.
    move(available.topLeft());
    // The width and height the window system adds around the contents: an outer size of 1016 x 739
    // around 1000 x 700 gives 16 x 39. The scaled contents must leave room for it.
    const QSize frame = frameGeometry().size() - geometry().size();
    const int percent =
        fittedScalePercent(fullScreenScalePercent(screen.width()), m_designSize, frame, available.size());
    WindowScaler::apply(this, percent);
    // The scaled design rarely fits the area exactly: the window takes all of it, so no strip of the desktop shows.
    if (percent > 100) {
        // expandedTo takes the larger value for each side, so this can widen or heighten the
        // window but not shrink it below its scaled size. At 100 percent or less the window isn't
        // stretched.
        resize(size().expandedTo(available.size() - frame));
    }
}

void Form1::restart() {
    // Checked before anything is set in motion: if the folder can't be entered, the program keeps
    // running and no restart is pending.
    if (!QDir::setCurrent(m_workingFolder)) {
        MessageBox::warning(this, QStringLiteral("Ошибка"),
                            QStringLiteral("Рабочая папка недоступна: %1").arg(m_workingFolder));
        return;
    }
    // mid(1) drops the program's own path, which is passed separately. The folder is added only if
    // "--workdir" isn't there yet, so repeated restarts don't pile up copies of it.
    QStringList args = QCoreApplication::arguments().mid(1);
    if (!args.contains(QStringLiteral("--workdir"))) {
        args << QStringLiteral("--workdir") << m_workingFolder;
    }
    // The new instance is started only once this one has closed its database (takePendingRestart): two
    // instances on one database at once is what a restart must never make.
    ProgramStarter starter = m_startProgram;
    // m_startProgram, when set, replaces the real start of a process.
    if (!starter) {
        starter = [](const QString& program, const QStringList& a, const QString& folder) {
            return QProcess::startDetached(program, a, folder);
        };
    }
    // Everything is captured by value and nothing through this, so the function can still be
    // called after the window is destroyed.
    m_pendingRestart = [starter, program = QCoreApplication::applicationFilePath(), args, folder = m_workingFolder] {
        starter(program, args, folder);
    };
    m_endConfirmed = true; // asked by the menu command; after a restore the restart is not optional
    close();
}

std::function<void()> Form1::takePendingRestart() {
    // Hands the start over once and leaves the member empty. The caller must test the result,
    // which is an empty function when no restart was asked for.
    return std::exchange(m_pendingRestart, {});
}

// True means the program may end: either nothing is unsaved or the user accepted the loss. Article
// cells and register edits are checked separately but named in one question, with No as the
// default.
bool Form1::confirmEnd(const QString& question) {
    QStringList unsaved;
    if (m_articleTab->model()->hasUnwrittenChanges()) {
        unsaved << QStringLiteral("Изменённые ячейки таблицы артикулов не записаны в РРО.");
    }
    RegisterList* registers = m_data ? m_data->registers() : nullptr;
    const bool registerEdits = registers && registers->hasPendingEdits();
    if (registerEdits) {
        unsaved << QStringLiteral("Изменения таблицы РРО не сохранены.");
    }
    if (unsaved.isEmpty()) {
        return true;
    }
    const QString text =
        unsaved.join(u'\n') + QStringLiteral("\n\n%1 Несохранённые изменения будут потеряны.").arg(question);
    if (!MessageBox::question(this, LinkMessages::ravik(), text, MessageBox::Default::No)) {
        return false;
    }
    if (registerEdits) {
        // The pending register edits are dropped only after a yes; after a no they stay in the
        // table and can still be saved.
        registers->cancel();
    }
    return true;
}

void Form1::closeEvent(QCloseEvent* event) {
    // After restart the flag is set and the question is skipped; otherwise a refusal ignores the
    // event, and the window and its dialogs stay open.
    if (!m_endConfirmed && !confirmEnd(QStringLiteral("Закрыть программу?"))) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    // Ending the main window ends the program: no receipt or report window stays open on the database. With the
    // last window closed the event loop ends by itself (and only when one runs).
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Hidden windows are passed over, and so is this one, whose close is already under way.
        if (w != this && w->isVisible()) {
            w->close();
        }
    }
}

void Form1::mousePressEvent(QMouseEvent* event) {
    // Only presses that no child widget accepted arrive here, so a click in a grid or on a button
    // doesn't count as a background click.
    emit backgroundClicked();
    QMainWindow::mousePressEvent(event);
}

bool Form1::writeScreenshots(const QString& folder) {
    QDir().mkpath(folder);
    int n = 0;
    const int keep = m_pages->currentIndex();
    for (int i = 0; i < m_pages->count(); ++i) {
        // Hidden tabs are skipped and n counts the saved pictures, not the tab index: with the
        // second of five tabs hidden the files are tab1.png to tab4.png.
        if (!m_pages->isTabVisible(i)) {
            continue;
        }
        m_pages->setCurrentIndex(i);
        // Lets the newly shown page handle its pending layout and paint events before it is
        // grabbed.
        QCoreApplication::processEvents();
        const QPixmap shot = grab();
        if (!shot.save(QDir(folder).filePath(QStringLiteral("tab%1.png").arg(++n)))) {
            return false;
        }
    }
    // Puts back the tab that was open before the pictures were taken.
    m_pages->setCurrentIndex(keep);
    return true;
}
