/*
 * Keeps the records in rows_ and names each by a sequence number, which is firstSeq_ plus its
 * place there. The view's rows are visible_, an ascending list of such numbers, so dropping old
 * records does not renumber the others. Append stores a batch and ShowHeldRows offers the filter
 * what lies from shownUpTo_ to the end, at once or, while paused or holding, later. Whatever
 * changes rows_ must keep firstSeq_, visible_ and shownUpTo_ in step, since lookups subtract
 * firstSeq_ without a check.
 */
#include "host/monitor/monitor_model.h"

#include <algorithm>

#include <QBrush>
#include <QColor>
#include <QFont>

#include "monitor/meaning.h"
#include "monitor/trace.h"
#include "monitor/wire_marks.h"

namespace zeph::host {
namespace {

using monitor::Kind;

bool KindPasses(MonitorFilter::Kinds kinds, Kind k) {
    using K = MonitorFilter::Kinds;
    using F = monitor::Family;
    const F family = monitor::FamilyOf(k);
    switch (kinds) {
    case K::All: return true;
    case K::Attitude: return family == F::Attitude;
    case K::Heading: return family == F::Heading;
    case K::Raw: return family == F::Raw;
    case K::Ack: return family == F::Ack;
    case K::Commands: return family == F::Command;
    case K::Claim: return family == F::Claim;
    case K::Noise: return family == F::Noise;
    // The two rare families share one item.
    case K::Other: return family == F::Fragment || family == F::UnknownMessage;
    }
    return true;
}

} // namespace

MonitorModel::MonitorModel(std::size_t bound, QObject* parent) : QAbstractTableModel(parent), bound_(bound) {}

// A record must pass each part of the filter. The unit may be at either end of the route, so
// choosing one shows both what it sent and what it was sent.
bool MonitorModel::Passes(const monitor::Record& r) const {
    if (filter_.unit >= 0 && r.from != filter_.unit && r.to != filter_.unit) return false;
    if (filter_.direction >= 0 && static_cast<int>(r.direction) != filter_.direction) return false;
    if (!KindPasses(filter_.kinds, r.kind)) return false;
    switch (filter_.verdicts) {
    case MonitorFilter::Verdicts::All: return true;
    case MonitorFilter::Verdicts::Ok: return r.verdict == monitor::Verdict::Ok;
    case MonitorFilter::Verdicts::Bad: return r.verdict != monitor::Verdict::Ok;
    case MonitorFilter::Verdicts::Each: return static_cast<int>(r.verdict) == filter_.verdict;
    }
    return true;
}

void MonitorModel::Append(std::vector<monitor::Record>&& records, qint64 originWallMs) {
    if (records.empty()) return;
    // Beyond the bound the oldest go first, so the batch itself may shorten.
    if (records.size() > bound_) {
        // These records get no sequence number, but count as dropped. With a bound of 100, 40 rows
        // kept and a batch of 130, 30 go here and the 40 kept rows go below.
        const std::size_t extra = records.size() - bound_;
        dropped_ += extra;
        records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(extra));
    }
    if (rows_.size() + records.size() > bound_) {
        // Drop a hundredth at a time: a view takes long over every removal
        // of rows, whatever their number.
        const std::size_t over = rows_.size() + records.size() - bound_;
        // With a bound of 100,000 reached and a batch of 5, 1,000 rows go, and the next removal
        // waits until another 995 records have come. The min keeps the count within what is kept.
        DropOldest(std::min(rows_.size(), std::max(over, bound_ / 100)));
    }
    for (monitor::Record& r : records) {
        // Record times are microseconds and the origin is milliseconds: a time of 2,500 adds 2.
        // Worked out before the record is moved from.
        const qint64 wall = originWallMs + r.time / 1000;
        rows_.push_back(Row{std::move(r), wall});
    }
    // A window holding rows shows the counts when it publishes them.
    if (holding_) {
        // Only new rows wait here; those DropOldest removed have already left the view.
        unpublished_ = true;
        return;
    }
    if (!paused_) ShowHeldRows();
    emit CountsChanged();
}

void MonitorModel::SetHolding(bool holding) {
    holding_ = holding;
    if (!holding_) Publish();
}

void MonitorModel::Publish() {
    if (!unpublished_) return;
    unpublished_ = false;
    // A pause outlasts Publish: the counts are told, but the rows go on waiting.
    if (!paused_) ShowHeldRows();
    emit CountsChanged();
}

void MonitorModel::DropOldest(std::size_t count) {
    if (count == 0) return;
    const std::uint64_t limit = firstSeq_ + count;
    std::size_t gone = 0;
    while (gone < visible_.size() && visible_[gone] < limit)
        ++gone;
    if (gone > 0) {
        // The visible rows go while rows_ and firstSeq_ still match the old numbering, so a view
        // that reads cells during these calls finds the right records.
        beginRemoveRows({}, 0, static_cast<int>(gone) - 1);
        visible_.erase(visible_.begin(), visible_.begin() + static_cast<std::ptrdiff_t>(gone));
        endRemoveRows();
    }
    rows_.erase(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(std::min(count, rows_.size())));
    dropped_ += count;
    firstSeq_ = limit;
    // Records may be dropped before they were offered to the filter, during a pause for instance.
    // Without this, ShowHeldRows would start below firstSeq_ and its unsigned subtraction would
    // wrap round.
    shownUpTo_ = std::max(shownUpTo_, firstSeq_);
}

// Offers the rows not yet offered to the filter, and shows those it passes
// in one batch.
void MonitorModel::ShowHeldRows() {
    const std::uint64_t end = firstSeq_ + rows_.size();
    std::vector<std::uint64_t> passing;
    for (std::uint64_t seq = shownUpTo_; seq < end; ++seq)
        if (Passes(rows_[seq - firstSeq_].record)) passing.push_back(seq);
    // Moved on even when no row passes, so that refused rows are not tried again with each batch.
    shownUpTo_ = end;
    if (passing.empty()) return;
    const int first = static_cast<int>(visible_.size());
    // The last row is inclusive: three rows added after 40 are 40 to 42. An empty batch has no
    // such range, hence the return above.
    beginInsertRows({}, first, first + static_cast<int>(passing.size()) - 1);
    visible_.insert(visible_.end(), passing.begin(), passing.end());
    endInsertRows();
}

void MonitorModel::Clear() {
    beginResetModel();
    // The numbering goes on where it stood: 500 rows from 1000 on leave firstSeq_ at 1500. A view
    // that counts by sequence number thus sees that the old records are gone.
    firstSeq_ += rows_.size();
    rows_.clear();
    visible_.clear();
    shownUpTo_ = firstSeq_;
    dropped_ = 0;
    endResetModel();
    emit CountsChanged();
}

void MonitorModel::SetPaused(bool paused) {
    paused_ = paused;
    // Rows that came during the pause appear in one batch, even while holding.
    if (!paused_) ShowHeldRows();
    emit CountsChanged();
}

void MonitorModel::SetFilter(const MonitorFilter& filter) {
    // The rows are chosen anew from the kept records, so a looser filter brings back what a
    // stricter one hid. Unless paused, rows waiting for Publish are shown as well.
    filter_ = filter;
    beginResetModel();
    visible_.clear();
    // While paused only the rows already shown are looked at again.
    const std::uint64_t end = paused_ ? shownUpTo_ : firstSeq_ + rows_.size();
    for (std::uint64_t seq = firstSeq_; seq < end; ++seq)
        if (Passes(rows_[seq - firstSeq_].record)) visible_.push_back(seq);
    shownUpTo_ = end;
    endResetModel();
    emit CountsChanged();
}

// Relies on visible_ being in ascending order. With 3, 7 and 9 visible, 7 gives row 1, 8 gives row
// 2, and 10 gives 3, the row count.
int MonitorModel::RowFrom(std::uint64_t seq) const {
    return static_cast<int>(std::lower_bound(visible_.begin(), visible_.end(), seq) - visible_.begin());
}

// The row must be from 0 to below rowCount(); nothing checks it here.
const MonitorModel::Row& MonitorModel::VisibleRow(int row) const {
    return rows_[visible_[static_cast<std::size_t>(row)] - firstSeq_];
}

const monitor::Record& MonitorModel::RecordAt(int row) const {
    return VisibleRow(row).record;
}

qint64 MonitorModel::WallMsAt(int row) const {
    return VisibleRow(row).wallMs;
}

QString MonitorModel::Text(int row, int column) const {
    const Row& r = VisibleRow(row);
    switch (column) {
    // Utc serves as a plain formatter for a time since an origin: 3,725,000 ms reads 01:02:05.000.
    case Time: return timeOfDay_ ? clock_.Local(r.wallMs) : ClockText::Utc(r.wallMs);
    case SinceConnect: return QString::fromStdString(monitor::TraceTime(r.record.time));
    case Direction: return QString::fromLatin1(monitor::DirectionName(r.record.direction));
    case Route: return QString::fromStdString(monitor::Route(r.record));
    case Kind: return QString::fromStdString(monitor::KindName(r.record));
    case Meaning: return QString::fromStdString(monitor::Meaning(r.record));
    case Bytes: return QString::fromStdString(monitor::MarkedHex(r.record));
    case Verdict: {
        const std::string_view v = monitor::VerdictName(r.record.verdict);
        return QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size()));
    }
    default: return {};
    }
}

int MonitorModel::rowCount(const QModelIndex& parent) const {
    // Qt asks the same of each cell as a parent; a table's cells have no children.
    return parent.isValid() ? 0 : static_cast<int>(visible_.size());
}

int MonitorModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant MonitorModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    // The tooltip shows a cell cut by its column whole.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return Text(index.row(), index.column());
    const monitor::Verdict v = RecordAt(index.row()).verdict;
    if (role == Qt::BackgroundRole) {
        // Bad frames stand out; noise and frames for others less so.
        if (v == monitor::Verdict::Ok) return {};
        return monitor::IsBad(v) ? QBrush(QColor(255, 204, 204)) : QBrush(QColor(255, 244, 204));
    }
    if (role == Qt::ForegroundRole && monitor::IsBad(v) && index.column() == Verdict)
        return QBrush(QColor(176, 0, 0));
    return {};
}

QVariant MonitorModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // In the order of the Column enum, which indexes it.
    static const char* const Names[ColumnCount] = {"Time", "ms",      "Dir",     "From → To",
                                                   "Kind", "Verdict", "Meaning", "Bytes"};
    return QString::fromUtf8(Names[section]);
}

} // namespace zeph::host
