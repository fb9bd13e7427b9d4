// The link monitor's window: the table of records with pause, clear, a
// filter by unit, direction, kind and verdict, follow the newest, copy the
// selected rows, and save as a trace or as CSV. It shows the model it is
// given and keeps nothing of its own.
#pragma once

#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class QTimer;

namespace zeph::host {

class MonitorModel;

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
    QLabel* Counts;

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

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void ApplyFilter();
    void ShowCounts();
    void AfterRowsAdded();
    void AskSave(bool csv);
    QList<int> SelectedRows() const;

    MonitorModel* model_;
    // New rows are shown a few times a second: each change repaints the
    // whole table, and a repaint costs more than a frame's worth of rows.
    QTimer* publishTimer_;
};

} // namespace zeph::host
