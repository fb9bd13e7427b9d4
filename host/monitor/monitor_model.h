// The link monitor's table: the newest records (at most a bound, the older
// ones dropped and counted), the ones a filter lets through, rows added in
// batches. While paused the records are still kept; the rows stand still
// until the pause ends.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <cstdint>
#include <deque>
#include <vector>

#include "host/monitor/clock_text.h"
#include "monitor/record.h"

namespace zeph::host {

inline constexpr std::size_t MonitorBound = 100'000;

// What the rows show; -1 (or All) lets everything through.
struct MonitorFilter {
    enum class Kinds { All, Attitude, Heading, Raw, Ack, Commands, Claim, Noise, Other };
    enum class Verdicts { All, Ok, Bad, Each };
    int unit = -1;      // an address that is the record's from or to
    int direction = -1; // a monitor::Direction
    Kinds kinds = Kinds::All;
    Verdicts verdicts = Verdicts::All;
    int verdict = -1; // with Verdicts::Each, a monitor::Verdict
};

class MonitorModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    // The verdict stands beside the kind, where it shows without scrolling.
    enum Column { Time, SinceConnect, Direction, Route, Kind, Verdict, Meaning, Bytes, ColumnCount };

    explicit MonitorModel(std::size_t bound = MonitorBound, QObject* parent = nullptr);

    // A batch of records that arrived after wall-clock origin + their time
    // (milliseconds since the epoch at the session's origin).
    void Append(std::vector<monitor::Record>&& records, qint64 originWallMs);
    void Clear();
    void SetPaused(bool paused);
    bool Paused() const { return paused_; }
    // While holding, new rows wait for Publish: a view shown on screen
    // repaints for every batch of rows, so its window publishes them a few
    // times a second. Not holding, each batch shows at once. Publish says
    // nothing when no record came since the last time: an opened trace's
    // window is still while nobody touches it.
    void SetHolding(bool holding);
    void Publish();
    void SetFilter(const MonitorFilter& filter);
    // Without a time of day (a saved trace knows none), the Time column
    // shows the time since the origin as hours, minutes and seconds.
    void SetTimeOfDay(bool known) { timeOfDay_ = known; }
    const MonitorFilter& Filter() const { return filter_; }

    // Records kept, and dropped beyond the bound since the last Clear.
    std::size_t Kept() const { return rows_.size(); }
    // A kept record, oldest first, whatever the filter shows.
    const monitor::Record& KeptRecord(std::size_t i) const { return rows_[i].record; }
    std::uint64_t Dropped() const { return dropped_; }
    // Every record kept has a sequence number, one more than the record's
    // before it, never used again (after a Clear either): the kept ones are
    // FirstSequence() up to EndSequence(), so that a view that counts them
    // as they come can tell the new ones, and the ones gone, from a number.
    std::uint64_t FirstSequence() const { return firstSeq_; }
    std::uint64_t EndSequence() const { return firstSeq_ + rows_.size(); }
    const monitor::Record& RecordOfSequence(std::uint64_t seq) const { return rows_[seq - firstSeq_].record; }
    std::uint64_t SequenceAt(int row) const { return visible_[static_cast<std::size_t>(row)]; }
    // The first visible row of sequence number seq or later; rowCount() if none.
    int RowFrom(std::uint64_t seq) const;
    // The record behind a visible row.
    const monitor::Record& RecordAt(int row) const;
    qint64 WallMsAt(int row) const;

    // A row's cells as text, as the table, the clipboard and CSV show them.
    QString Text(int row, int column) const;
    bool Passes(const monitor::Record& r) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  signals:
    // After every change of the kept or visible rows.
    void CountsChanged();

  private:
    struct Row {
        monitor::Record record;
        qint64 wallMs;
    };
    const Row& VisibleRow(int row) const;
    void ShowHeldRows();
    void DropOldest(std::size_t count);

    std::size_t bound_;
    std::deque<Row> rows_;
    std::uint64_t firstSeq_ = 0;        // sequence number of rows_.front()
    std::deque<std::uint64_t> visible_; // sequence numbers of the visible rows, in order
    std::uint64_t shownUpTo_ = 0;       // rows below this sequence number have been offered to visible_
    std::uint64_t dropped_ = 0;
    bool paused_ = false;
    bool holding_ = false;
    bool unpublished_ = false; // records came while holding
    bool timeOfDay_ = true;
    mutable ClockText clock_;
    MonitorFilter filter_;
};

} // namespace zeph::host
