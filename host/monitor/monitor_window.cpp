/*
 * Shows the monitor model's records as a filtered table, with a plot, statistics, search and send
 * bar around it, and writes them out as trace lines or CSV. New rows arrive through the model's
 * signals: rowsInserted scrolls and widens the table, and CountsChanged refreshes the counts, the
 * statistics and the plot, the last two only while they are visible. A timer asks the model to
 * publish, and it runs only between the show and hide events. FollowBox is the one switch for
 * staying at the newest rows, so whatever moves the view elsewhere unticks it. ShowAsOpenedTrace
 * turns the same window into a viewer of one trace by hiding the live controls.
 */
#include "host/monitor/monitor_window.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "host/monitor/char_advances.h"
#include "host/monitor/monitor_find_bar.h"
#include "host/monitor/monitor_model.h"
#include "host/monitor/monitor_plot.h"
#include "host/monitor/monitor_send_bar.h"
#include "host/monitor/plain_cell_delegate.h"
#include "host/steady_scroll_bar.h"
#include "monitor/line_stats.h"
#include "monitor/trace.h"

namespace zeph::host {
namespace {

// Quotes a field only when a comma, a quote or a newline would break the row. Inner quotes are
// doubled before the outer ones go on, or the outer ones would be doubled too: a,"b" becomes
// "a,""b""".
QString CsvField(const QString& text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// QSaveFile writes to a temporary file and puts it in place on commit, so a failed save leaves an
// earlier file of that name as it was. The result of write needs no test of its own, because
// commit fails after a failed write. The error pointer may be null.
bool WriteText(const QString& path, const QString& text, QString* error) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(text.toUtf8());
        if (file.commit()) return true;
    }
    if (error != nullptr) *error = file.errorString();
    return false;
}

} // namespace

MonitorWindow::MonitorWindow(MonitorModel* model, QWidget* owner)
    : QWidget(owner, Qt::Window), model_(model) {
    setWindowTitle(QStringLiteral("Link Monitor"));
    setObjectName(QStringLiteral("MonitorWindow"));
    PauseButton = new QPushButton(QStringLiteral("&Pause"), this);
    PauseButton->setCheckable(true);
    PauseButton->setToolTip(QStringLiteral("Hold the view still; frames are still kept"));
    ClearButton = new QPushButton(QStringLiteral("C&lear"), this);
    FollowBox = new QCheckBox(QStringLiteral("&Follow newest"), this);
    FollowBox->setChecked(true);
    CopyButton = new QPushButton(QStringLiteral("&Copy"), this);
    CopyButton->setToolTip(QStringLiteral("Copy the selected rows as trace lines (Ctrl+C)"));
    SaveTraceButton = new QPushButton(QStringLiteral("Save &Trace..."), this);
    SaveCsvButton = new QPushButton(QStringLiteral("Save CS&V..."), this);
    RecordTraceButton = new QPushButton(this);
    RecordTraceButton->setToolTip(
        QStringLiteral("Write every frame from now on to a trace file, until stopped (docs/replay.md)"));
    // Gives the button its caption, which it was made without.
    ShowTraceRecording(false);
    OpenTraceButton = new QPushButton(QStringLiteral("&Open Trace..."), this);
    OpenTraceButton->setToolTip(QStringLiteral("Open a saved trace in a monitor window of its own"));
    StatisticsButton = new QPushButton(QStringLiteral("&Statistics"), this);
    StatisticsButton->setCheckable(true);
    StatisticsButton->setToolTip(
        QStringLiteral("Frames per direction and kind, bad frames, rates, the longest "
                       "gap and the line load, of every record kept"));

    PlotButton = new QPushButton(QStringLiteral("Pl&ot"), this);
    PlotButton->setCheckable(true);
    PlotButton->setToolTip(QStringLiteral("Pitch, bank, slip, turn rate, heading and G as the display was "
                                          "sent them, against time, of every record kept"));

    // Each filter entry carries its value as item data, which ApplyFilter reads back; the caption
    // is for the eye only. Here and in the direction filter -1 stands for no restriction.
    UnitFilter = new QComboBox(this);
    UnitFilter->addItem(QStringLiteral("All units"), -1);
    for (const monitor::NamedUnit& u : monitor::NamedUnits())
        UnitFilter->addItem(QString::fromUtf8(u.name.data(), static_cast<qsizetype>(u.name.size())),
                            u.address);
    DirectionFilter = new QComboBox(this);
    DirectionFilter->addItem(QStringLiteral("Both ways"), -1);
    DirectionFilter->addItem(QStringLiteral("rx: to the display"), static_cast<int>(monitor::Direction::Rx));
    DirectionFilter->addItem(QStringLiteral("tx: from the display"),
                             static_cast<int>(monitor::Direction::Tx));
    KindFilter = new QComboBox(this);
    using K = MonitorFilter::Kinds;
    const std::pair<const char*, K> kinds[] = {
        {"All kinds", K::All},        {"attitude", K::Attitude}, {"heading", K::Heading},
        {"raw magnetometer", K::Raw}, {"acknowledge", K::Ack},   {"commands", K::Commands},
        {"claim byte", K::Claim},     {"noise", K::Noise},       {"other", K::Other},
    };
    for (const auto& [name, kind] : kinds)
        KindFilter->addItem(QString::fromUtf8(name), static_cast<int>(kind));
    // Verdicts take the values from 0 up, so the two entries that name no single verdict use -2
    // and -1. ApplyFilter tells them apart by these numbers.
    VerdictFilter = new QComboBox(this);
    VerdictFilter->addItem(QStringLiteral("All verdicts"), -2);
    VerdictFilter->addItem(QStringLiteral("not ok"), -1);
    for (int v = 0; v < monitor::VerdictCount; ++v) {
        const std::string_view name = monitor::VerdictName(static_cast<monitor::Verdict>(v));
        VerdictFilter->addItem(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())), v);
    }

    Table = new QTableView(this);
    Table->setModel(model_);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setWordWrap(false);
    Table->setItemDelegate(new PlainCellDelegate(
        {MonitorModel::Direction, MonitorModel::Route, MonitorModel::Kind, MonitorModel::Verdict}, Table));
    Table->verticalHeader()->setVisible(false);
    Table->setVerticalScrollBar(new SteadyScrollBar(Qt::Vertical));
    // Rows of one height: the view need not measure 100,000 of them.
    Table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    // The bytes stand before the long meaning, which takes the rest of the
    // row, as in the window's log; the model's order (and so the CSV's)
    // stays as it is.
    QHeaderView* header = Table->horizontalHeader();
    header->moveSection(header->visualIndex(MonitorModel::Bytes), header->visualIndex(MonitorModel::Meaning));
    header->setStretchLastSection(true);
    // The headings' own widths are the floor; the sample texts below can only widen a column.
    for (int c = 0; c < MonitorModel::ColumnCount; ++c)
        Table->setColumnWidth(c, header->sectionSizeHint(c));
    // Room from the start for what the columns hold on a usual line: a
    // day-long session's times, every verdict, an attitude frame's bytes.
    QStringList verdicts;
    for (int v = 0; v < monitor::VerdictCount; ++v) {
        const std::string_view name = monitor::VerdictName(static_cast<monitor::Verdict>(v));
        verdicts << QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    }
    const std::pair<int, QStringList> widest[] = {
        {MonitorModel::Time, {QStringLiteral("00:00:00.000")}},
        {MonitorModel::SinceConnect, {QStringLiteral("00000000.000")}},
        {MonitorModel::Route, {QStringLiteral("attitude sensor → display")}},
        {MonitorModel::Kind, {QString::fromLatin1(WidestKind)}},
        {MonitorModel::Verdict, verdicts},
        {MonitorModel::Bytes, {QStringLiteral("00 ").repeated(AttitudeFrameBytes)}},
    };
    for (const auto& [column, texts] : widest) {
        for (const QString& text : texts)
            Table->setColumnWidth(column, std::max(Table->columnWidth(column), CellWidth(text)));
    }
    // Wide enough to show them all and the start of the meaning.
    int rowWidth = 0;
    // The meaning is left out because it is the stretched column, whose width says nothing about
    // its need; MeaningRoom stands in for it.
    for (int c = 0; c < MonitorModel::ColumnCount; ++c)
        if (c != MonitorModel::Meaning) rowWidth += Table->columnWidth(c);
    resize(std::max(1000, rowWidth + MeaningRoom), 560);
    Counts = new QLabel(this);
    Counts->setObjectName(QStringLiteral("Counts"));
    Statistics = new QPlainTextEdit(this);
    Statistics->setObjectName(QStringLiteral("Statistics"));
    Statistics->setReadOnly(true);
    // Under the table, which keeps its width for the meanings; a line of the
    // statistics stays one line, its figures whole.
    Statistics->setLineWrapMode(QPlainTextEdit::NoWrap);
    Statistics->hide();
    Plot = new MonitorPlot(model_, this);
    // Told directly, because FollowBox was ticked before its toggled signal was connected and the
    // plot has not heard of it.
    Plot->SetFollowing(true);
    Plot->hide();
    FindBar = new MonitorFindBar(model_, Table, this);
    SendBar = new MonitorSendBar(this);
    publishTimer_ = new QTimer(this);
    // At most about four publishes a second. The timer is not started here but in showEvent.
    publishTimer_->setInterval(250);
    connect(publishTimer_, &QTimer::timeout, model_, &MonitorModel::Publish);

    auto* tools = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{PauseButton, ClearButton, FollowBox, CopyButton,
                                                      SaveTraceButton, SaveCsvButton, RecordTraceButton,
                                                      OpenTraceButton, StatisticsButton, PlotButton})
        tools->addWidget(w);
    tools->addStretch(1);
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("Show:"), this));
    for (QWidget* w : std::initializer_list<QWidget*>{UnitFilter, DirectionFilter, KindFilter, VerdictFilter})
        filters->addWidget(w);
    filters->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addLayout(filters);
    layout->addWidget(FindBar);
    // The plot under the table, each as high as a person drags it.
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(Table);
    split->addWidget(Plot);
    // Neither pane can be dragged away to nothing. The 3 to 2 stretch favours the table when the
    // window grows.
    split->setChildrenCollapsible(false);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);
    layout->addWidget(Statistics);
    layout->addWidget(SendBar);
    layout->addWidget(Counts);

    // The model must be resumed before AfterRowsAdded is called, since that does nothing while the
    // model is paused.
    connect(PauseButton, &QPushButton::toggled, this, [this](bool on) {
        model_->SetPaused(on);
        if (!on) AfterRowsAdded();
    });
    connect(ClearButton, &QPushButton::clicked, model_, &MonitorModel::Clear);
    // Ticking jumps to the end at once instead of waiting for the next row; unticking leaves the
    // table where it stands.
    connect(FollowBox, &QCheckBox::toggled, this, [this](bool on) {
        if (on) Table->scrollToBottom();
        Plot->SetFollowing(on);
    });
    connect(CopyButton, &QPushButton::clicked, this, &MonitorWindow::CopySelection);
    connect(SaveTraceButton, &QPushButton::clicked, this, [this] { AskSave(false); });
    connect(SaveCsvButton, &QPushButton::clicked, this, [this] { AskSave(true); });
    connect(RecordTraceButton, &QPushButton::clicked, this, &MonitorWindow::RecordTraceClicked);
    connect(OpenTraceButton, &QPushButton::clicked, this, &MonitorWindow::AskOpenTrace);
    connect(StatisticsButton, &QPushButton::toggled, this, [this](bool on) {
        Statistics->setVisible(on);
        if (on) ShowStatistics();
    });
    // The visibility is set first, as UpdatePlot passes over a hidden plot. Switching the plot off
    // therefore makes the second call do nothing.
    connect(PlotButton, &QPushButton::toggled, this, [this](bool on) {
        Plot->setVisible(on);
        UpdatePlot();
    });
    // A click in the plot selects a row, and the change of row below sets the plot's cursor in
    // turn. It ends there, because SetCursorSeq does not emit FrameChosen. If the filter hides the
    // clicked frame, the cursor ends on the row selected in its place.
    connect(Plot, &MonitorPlot::FrameChosen, this, &MonitorWindow::SelectChosenFrame);
    // Unticking the box reaches the plot through the toggled handler, so the table and the plot
    // stop following together.
    connect(Plot, &MonitorPlot::Panned, this, [this] { FollowBox->setChecked(false); });
    connect(Table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) Plot->SetCursorSeq(model_->SequenceAt(current.row()));
            });
    // A row found stays in view: the newest rows no longer pull the view down.
    connect(FindBar, &MonitorFindBar::Moved, this, [this] { FollowBox->setChecked(false); });
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, FindBar, &MonitorFindBar::FocusFind);
    auto* next = new QShortcut(QKeySequence::FindNext, this);
    connect(next, &QShortcut::activated, this, [this] { FindBar->FindNext(true); });
    auto* previous = new QShortcut(QKeySequence::FindPrevious, this);
    connect(previous, &QShortcut::activated, this, [this] { FindBar->FindNext(false); });
    // Connected only now that the boxes are filled: adding the first entry changes a box's current
    // index, and would have applied a filter from boxes not yet made.
    for (QComboBox* box : {UnitFilter, DirectionFilter, KindFilter, VerdictFilter})
        connect(box, &QComboBox::currentIndexChanged, this, &MonitorWindow::ApplyFilter);
    connect(model_, &MonitorModel::CountsChanged, this, &MonitorWindow::ShowCounts);
    connect(model_, &QAbstractItemModel::rowsInserted, this, &MonitorWindow::AfterRowsAdded);
    connect(model_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { FitColumns(first, last); });
    auto* copy = new QShortcut(QKeySequence::Copy, Table);
    connect(copy, &QShortcut::activated, this, &MonitorWindow::CopySelection);
    // Fills the label before the first CountsChanged arrives.
    ShowCounts();
}

// Builds the whole filter anew from the four boxes, whichever of them changed, so no earlier
// choice lingers. The verdict field is copied even when it is -2 or -1; it names a verdict only
// together with Verdicts::Each. The other set of rows may end elsewhere, hence the scroll to the
// newest when following.
void MonitorWindow::ApplyFilter() {
    MonitorFilter f;
    f.unit = UnitFilter->currentData().toInt();
    f.direction = DirectionFilter->currentData().toInt();
    f.kinds = static_cast<MonitorFilter::Kinds>(KindFilter->currentData().toInt());
    const int verdict = VerdictFilter->currentData().toInt();
    f.verdicts = verdict == -2   ? MonitorFilter::Verdicts::All
                 : verdict == -1 ? MonitorFilter::Verdicts::Bad
                                 : MonitorFilter::Verdicts::Each;
    f.verdict = verdict;
    model_->SetFilter(f);
    AfterRowsAdded();
}

// Skipping a call while the plot is hidden or the model paused only puts the work off: CatchUp
// takes what was kept since its last call, however long ago that was.
void MonitorWindow::UpdatePlot() {
    if (Plot->isVisible() && !model_->Paused()) Plot->CatchUp();
}

void MonitorWindow::SelectChosenFrame(std::uint64_t seq) {
    // The frame's row, or the next one the filter shows.
    const int row = model_->RowFrom(seq);
    // No row at or after the frame passes the filter, so the selection and the following stay as
    // they are.
    if (row >= model_->rowCount()) return;
    // Otherwise the next rows to arrive would scroll the chosen one out of sight.
    FollowBox->setChecked(false);
    // The index names one cell, and the Rows flag widens the selection to the whole row.
    // SelectedRows, and so copying, counts only rows that are selected in full.
    Table->selectionModel()->setCurrentIndex(model_->index(row, 0),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    Table->scrollTo(model_->index(row, 0));
}

// Also the regular refresh of the statistics and the plot, as it runs on each CountsChanged. An
// opened trace gets a shorter line, without the bound, the dropped records or the pause.
void MonitorWindow::ShowCounts() {
    if (Statistics->isVisible()) ShowStatistics();
    UpdatePlot();
    if (opened_) {
        Counts->setText(QStringLiteral("%1: %2 shown of %3 records")
                            .arg(openedName_)
                            .arg(model_->rowCount())
                            .arg(model_->Kept()));
        return;
    }
    QString text = QStringLiteral("%1 shown, %2 kept (the newest %3), %4 dropped")
                       .arg(model_->rowCount())
                       .arg(model_->Kept())
                       .arg(MonitorBound)
                       .arg(model_->Dropped());
    if (model_->Paused()) text += QStringLiteral(" · paused");
    Counts->setText(text);
}

void MonitorWindow::AfterRowsAdded() {
    if (FollowBox->isChecked() && !model_->Paused()) Table->scrollToBottom();
}

int MonitorWindow::CellWidth(const QString& text) const {
    return Table->fontMetrics().horizontalAdvance(text) + CellPadding;
}

// Remembers measured widths by text, as the same routes and verdicts come again and again. A full
// cache is emptied whole, which costs only measuring anew. The widths hold for one font, so the
// cache has to be cleared when the table's font changes, as FitColumns does before it calls this.
int MonitorWindow::KnownCellWidth(const QString& text) {
    const auto known = cellWidths_.constFind(text);
    if (known != cellWidths_.cend()) return *known;
    if (cellWidths_.size() >= MostCellWidthsKept) cellWidths_.clear();
    return *cellWidths_.insert(text, CellWidth(text));
}

// Widens the columns to fit the rows just inserted, first to last inclusive. Were FitRows 50, a
// batch of rows 0 to 199 would be read from row 150 on.
void MonitorWindow::FitColumns(int first, int last) {
    // The newest rows of a batch are enough to learn what a column holds;
    // a flood need not be measured row by row.
    first = std::max(first, last - FitRows + 1);
    // Has to come before the limits below, which are themselves looked up in the cache and would
    // otherwise keep the old font's widths.
    if (advances_.Follow(Table->font())) cellWidths_.clear();
    // Bytes beyond MostBytesShown stay in the record (copy, save, the
    // tooltip) but out of view, and so does the end of a command's kind,
    // which names the command in full: the meaning keeps some room.
    const std::pair<int, int> columns[] = {
        {MonitorModel::Route, QWIDGETSIZE_MAX},
        {MonitorModel::Kind, KnownCellWidth(QString::fromLatin1(WidestKind))},
        {MonitorModel::Verdict, QWIDGETSIZE_MAX},
        {MonitorModel::Bytes, KnownCellWidth(QStringLiteral("00 ").repeated(MostBytesShown))},
    };
    for (const auto& [column, most] : columns) {
        // Starting from the present width keeps a column that a person dragged beyond its limit.
        // At 120 wide with a limit of 200, a text needing 260 brings it to 200; a column already
        // at 300 stays at 300.
        int wanted = Table->columnWidth(column);
        for (int row = first; row <= last; ++row) {
            const QString text = model_->Text(row, column);
            // Measured whole only if it may need more room than it has.
            if (advances_.Sum(text) + advances_.Slack() + CellPadding <= wanted) continue;
            wanted = std::max(wanted, std::min(most, KnownCellWidth(text)));
        }
        // Only ever wider: columns that jump back and forth are hard to read.
        if (wanted > Table->columnWidth(column)) Table->setColumnWidth(column, wanted);
    }
}

void MonitorWindow::showEvent(QShowEvent* event) {
    // Holding and the timer go on and off together, so that the model is asked to publish at the
    // timer's pace for as long as it holds.
    model_->SetHolding(true);
    publishTimer_->start();
    QWidget::showEvent(event);
    // Hidden, the plot took nothing.
    UpdatePlot();
}

void MonitorWindow::hideEvent(QHideEvent* event) {
    // The reverse of showEvent: the timer stops first, so no tick comes once holding is off.
    publishTimer_->stop();
    model_->SetHolding(false);
    QWidget::hideEvent(event);
}

// The selection model hands rows back in the order of its ranges, not of the table. Sorted, rows
// picked as 7, 2, 5 are copied as 2, 5, 7.
QList<int> MonitorWindow::SelectedRows() const {
    QList<int> rows;
    for (const QModelIndex& index : Table->selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Covers the rows the filter shows, not every record kept, so a saved trace holds what the table
// holds. Without a selection the text is empty, which CopySelection relies on.
QString MonitorWindow::TraceText(bool selectedOnly) const {
    QString text;
    const auto add = [&](int row) {
        text += QString::fromStdString(monitor::TraceLine(model_->RecordAt(row))) + QLatin1Char('\n');
    };
    if (selectedOnly) {
        for (int row : SelectedRows())
            add(row);
    } else {
        for (int row = 0; row < model_->rowCount(); ++row)
            add(row);
    }
    return text;
}

// Walks the model's columns by their own numbers, so moving a column in the view changes nothing
// here. With no rows shown the heading line stands alone.
QString MonitorWindow::CsvText() const {
    QStringList heading;
    for (int c = 0; c < MonitorModel::ColumnCount; ++c)
        heading << CsvField(model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
    QString text = heading.join(QLatin1Char(',')) + QLatin1Char('\n');
    for (int row = 0; row < model_->rowCount(); ++row) {
        QStringList fields;
        for (int c = 0; c < MonitorModel::ColumnCount; ++c)
            fields << CsvField(model_->Text(row, c));
        text += fields.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return text;
}

bool MonitorWindow::SaveTrace(const QString& path, QString* error) const {
    // An opened trace's times count from where that trace's did.
    const std::string origin =
        opened_ ? "the origin of " + openedName_.toStdString() : "the window's Connect";
    const QString heading = QString::fromStdString(monitor::TraceHeading(origin));
    return WriteText(path, heading + TraceText(false), error);
}

bool MonitorWindow::SaveCsv(const QString& path, QString* error) const {
    return WriteText(path, CsvText(), error);
}

void MonitorWindow::CopySelection() const {
    const QString text = TraceText(true);
    // Copying with nothing selected leaves the clipboard's content in place.
    if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

// Returns at once, with the dialog still open. The choice of format is therefore captured by value
// for the handler, which runs later, and the dialog deletes itself when closed. Cancelling emits
// no fileSelected, so nothing is written.
void MonitorWindow::AskSave(bool csv) {
    auto* dialog = new QFileDialog(
        this, csv ? QStringLiteral("Save Frames as CSV") : QStringLiteral("Save Trace"), QString(),
        csv ? QStringLiteral("CSV files (*.csv);;All files (*)")
            : QStringLiteral("Link traces (*.trace);;All files (*)"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(csv ? QStringLiteral("csv") : QStringLiteral("trace"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, [this, csv](const QString& path) {
        QString error;
        // Passing both strings to one arg call fills the two markers in a single pass, so a path
        // that itself contains %2 is not filled with the error.
        if (csv ? SaveCsv(path, &error) : SaveTrace(path, &error)) return;
        // open(), not exec(): the instrument's loops may be running.
        auto* box =
            new QMessageBox(QMessageBox::Critical, windowTitle(),
                            QStringLiteral("Cannot save to %1:\n%2").arg(path, error), QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    });
    dialog->open();
}

// Counts each record once and keeps the result: the counter covers the sequence numbers from
// statsFrom_ up to, but not including, statsTo_. With 0 to 499 counted and 520 the new end, only
// 500 to 519 are added; had the first kept record moved to 100, counting would start over there
// and take 100 to 519.
QString MonitorWindow::StatisticsText() {
    // The figures hold no record's leaving: when the oldest go (beyond the
    // bound, a hundredth at a time, or on Clear) the rest are counted anew.
    if (model_->FirstSequence() != statsFrom_) {
        statsCounter_ = {};
        statsFrom_ = statsTo_ = model_->FirstSequence();
        // Needed when the model is left empty: the first and the end number are then equal, the
        // test below sees no change, and the old text would be returned.
        statsTextMade_ = false;
    }
    const std::uint64_t end = model_->EndSequence();
    // Tested before the loop, which brings statsTo_ up to the end and so removes the difference.
    if (statsTo_ != end) statsTextMade_ = false;
    for (; statsTo_ < end; ++statsTo_)
        statsCounter_.Add(model_->RecordOfSequence(statsTo_));
    if (!statsTextMade_) {
        statsText_ = QString::fromStdString(monitor::StatsText(statsCounter_.Stats()));
        statsTextMade_ = true;
    }
    return statsText_;
}

void MonitorWindow::ShowStatistics() {
    const QString text = StatisticsText().trimmed();
    // Setting the text again would throw away a person's selection and scroll position, so
    // unchanged figures leave the box alone.
    if (Statistics->toPlainText() == text) return;
    Statistics->setPlainText(text);
    // As high as its lines, so that none hides behind a scroll bar, and the
    // table takes the rest.
    const int lines = static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
    // The frame, the document's margins and some slack for the lines' leading.
    const QFontMetrics metrics = Statistics->fontMetrics();
    const int frame = 2 * Statistics->frameWidth() +
                      static_cast<int>(2 * Statistics->document()->documentMargin()) +
                      metrics.lineSpacing() / 2;
    // With a line spacing of 16, a frame width of 1 and a margin of 4, the extra is 2 + 8 + 8 =
    // 18, and 12 lines make 12 * 16 + 18 = 210. Beyond MostStatisticsLines the box stops growing
    // and scrolls.
    Statistics->setFixedHeight(std::min(lines, MostStatisticsLines) * metrics.lineSpacing() + frame);
}

// The flag and the name are set first, because the button handlers and ShowCounts below lead to
// code that reads them. The window only grows, never shrinks, to OpenedHeight.
void MonitorWindow::ShowAsOpenedTrace(const QString& name) {
    opened_ = true;
    openedName_ = name;
    setWindowTitle(QStringLiteral("Link Monitor: %1").arg(name));
    for (QWidget* live :
         std::initializer_list<QWidget*>{PauseButton, ClearButton, FollowBox, RecordTraceButton, SendBar})
        live->hide();
    FollowBox->setChecked(false);
    // Set through the buttons, not the widgets, so that their handlers fill the panes and the
    // buttons show the true state. If the window is not yet shown, the plot does not count as
    // visible and takes its records in showEvent.
    StatisticsButton->setChecked(true);
    PlotButton->setChecked(true);
    // Room for the table's rows above the plot and the statistics.
    resize(width(), std::max(height(), OpenedHeight));
    ShowCounts();
}

// Only asks for the file: the chosen path goes to OpenTraceChosen, and this window's own rows are
// not touched here.
void MonitorWindow::AskOpenTrace() {
    auto* dialog = new QFileDialog(this, QStringLiteral("Open Trace"), QString(),
                                   QStringLiteral("Link traces (*.trace);;All files (*)"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, &MonitorWindow::OpenTraceChosen);
    dialog->open();
}

// Changes the caption alone and neither starts nor stops a recording. The button is not checkable,
// so its caption is what tells a person which of the two a click will do.
void MonitorWindow::ShowTraceRecording(bool recording) {
    RecordTraceButton->setText(recording ? QStringLiteral("Stop &Recording Trace")
                                         : QStringLiteral("&Record Trace..."));
}

} // namespace zeph::host
