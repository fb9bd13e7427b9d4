// The link monitor's window: the table of records with pause, clear, a
// filter by unit, direction, kind and verdict, follow the newest, find,
// statistics, a plot of the values sent to the display whose cursor and the
// table's selection follow each other, copy the selected rows, save as a
// trace or as CSV, and a send field for the port. It shows the model it is given and keeps nothing of
// its own. The same window shows a saved trace (host/monitor/trace_window.h).
#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

#include "host/monitor/char_advances.h"
#include "monitor/line_stats.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTimer;

namespace zeph::host {

class MonitorFindBar;
class MonitorModel;
class MonitorPlot;
class MonitorSendBar;

class MonitorWindow : public QWidget {
    Q_OBJECT
  public:
    explicit MonitorWindow(MonitorModel* model, QWidget* owner = nullptr);

    QTableView* Table;
    QPushButton* PauseButton;
    QPushButton* ClearButton;
    QCheckBox* FollowBox;
    QPushButton* CopyButton;
    QPushButton* SaveTraceButton;
    QPushButton* SaveCsvButton;
    QPushButton* RecordTraceButton; // starts or stops the window's trace recording
    QComboBox* UnitFilter;
    QComboBox* DirectionFilter;
    QComboBox* KindFilter;
    QComboBox* VerdictFilter;
    QPushButton* OpenTraceButton;
    QPushButton* StatisticsButton; // shows or hides the statistics
    QPlainTextEdit* Statistics;
    QPushButton* PlotButton; // shows or hides the plot
    MonitorPlot* Plot;
    MonitorFindBar* FindBar;
    MonitorSendBar* SendBar;
    QLabel* Counts;

    // Shows a saved trace: no live controls, no send field, and the counts
    // line gives the trace's figures.
    void ShowAsOpenedTrace(const QString& name);
    bool IsOpenedTrace() const { return opened_; }
    // The figures of every record kept (whatever the filter shows), as
    // zeph-line stats prints them. Counted as the records come: only when
    // the oldest are dropped or cleared are the kept ones counted again.
    QString StatisticsText();

    // The visible rows (all, or the selected ones) as trace lines, each with
    // its line end.
    QString TraceText(bool selectedOnly) const;
    // The visible rows as CSV, with a heading line.
    QString CsvText() const;
    // Write the visible rows; false with the reason in error.
    bool SaveTrace(const QString& path, QString* error) const;
    bool SaveCsv(const QString& path, QString* error) const;
    void CopySelection() const;
    // The record button's caption while a trace is, or is not, being recorded.
    void ShowTraceRecording(bool recording);

  signals:
    void RecordTraceClicked();
    // Open Trace... chose a file.
    void OpenTraceChosen(const QString& path);

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void ApplyFilter();
    void ShowCounts();
    void AfterRowsAdded();
    // The short columns and the bytes widen to what rows first to last
    // hold, so that the bytes stay in view at the window's size.
    void FitColumns(int first, int last);
    // A cell's width for text: the delegate's margins and the grid.
    int CellWidth(const QString& text) const;
    // The same, measured once: the short columns hold a few texts over and
    // over, and of those a route is as wide as its column.
    int KnownCellWidth(const QString& text);
    static constexpr qsizetype MostCellWidthsKept = 4096;
    static constexpr int CellPadding = 12;
    static constexpr int FitRows = 256;
    // The bytes of an attitude frame with its turn rate; the bytes column
    // grows up to MostBytesShown for longer frames.
    static constexpr int AttitudeFrameBytes = 23;
    static constexpr int MostBytesShown = 32;
    // What the window opens with for the meaning, beside the other columns.
    static constexpr int MeaningRoom = 240;
    // The statistics panel grows with its lines up to these; more scroll.
    static constexpr int MostStatisticsLines = 14;
    // An opened trace's window, its plot and statistics shown.
    static constexpr int OpenedHeight = 820;
    // The longest kind but a command's.
    static constexpr const char* WidestKind = "raw magnetometer + Z";
    void AskSave(bool csv);
    void AskOpenTrace();
    void ShowStatistics();
    // The plot takes what came, unless it is off screen or the view is
    // paused; it takes the rest when it shows again.
    void UpdatePlot();
    void SelectChosenFrame(std::uint64_t seq);
    QList<int> SelectedRows() const;

    MonitorModel* model_;
    CharAdvances advances_{QFont()}; // of the table's font, for FitColumns
    QHash<QString, int> cellWidths_;
    // New rows are shown a few times a second: each change repaints the
    // whole table, and a repaint costs more than a frame's worth of rows.
    QTimer* publishTimer_;
    bool opened_ = false;
    QString openedName_;
    // The figures of the kept records of sequence numbers statsFrom_ up to
    // statsTo_, and their text.
    monitor::StatsCounter statsCounter_;
    std::uint64_t statsFrom_ = 0;
    std::uint64_t statsTo_ = 0;
    QString statsText_;
    bool statsTextMade_ = false;
};

} // namespace zeph::host
