/*
 * Searches the rows the model shows and selects the one found. FindNext and Jump read their field,
 * ask the search functions for a row index through a callback to RecordAt, and take an index equal
 * to the row count for no match. Both write the outcome into Status and leave the table alone on
 * failure; on success Select moves the table and then emits Moved, so a listener finds the new row
 * current.
 */
#include "host/monitor/monitor_find_bar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "host/monitor/monitor_model.h"
#include "monitor/find.h"

namespace zeph::host {

MonitorFindBar::MonitorFindBar(MonitorModel* model, QTableView* table, QWidget* parent)
    : QWidget(parent), model_(model), table_(table) {
    FindEdit = new QLineEdit(this);
    FindEdit->setObjectName(QStringLiteral("FindEdit"));
    FindEdit->setPlaceholderText(QStringLiteral("Find (Ctrl+F): kind, verdict, meaning or bytes"));
    FindEdit->setToolTip(QStringLiteral("Words of the kind, verdict, route or meaning, or hex bytes with or "
                                        "without spaces (E5 0A); Enter finds the next, Shift+Enter the "
                                        "previous"));
    FindEdit->setClearButtonEnabled(true);
    PreviousButton = new QPushButton(QStringLiteral("Pre&vious"), this);
    NextButton = new QPushButton(QStringLiteral("&Next"), this);
    JumpEdit = new QLineEdit(this);
    JumpEdit->setObjectName(QStringLiteral("JumpEdit"));
    JumpEdit->setPlaceholderText(QStringLiteral("Jump to ms"));
    JumpEdit->setToolTip(QStringLiteral("The first row at or after this time, in the ms column's "
                                        "milliseconds; Enter jumps"));
    JumpEdit->setMaximumWidth(110);
    Status = new QLabel(this);
    Status->setObjectName(QStringLiteral("FindStatus"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FindEdit, 1);
    layout->addWidget(PreviousButton);
    layout->addWidget(NextButton);
    layout->addWidget(JumpEdit);
    layout->addWidget(Status, 1);

    connect(NextButton, &QPushButton::clicked, this, [this] { FindNext(true); });
    connect(PreviousButton, &QPushButton::clicked, this, [this] { FindNext(false); });
    // returnPressed does not carry the modifiers, so Shift is read from the application's state
    // when the signal comes.
    connect(FindEdit, &QLineEdit::returnPressed, this,
            [this] { FindNext((QApplication::keyboardModifiers() & Qt::ShiftModifier) == 0); });
    connect(JumpEdit, &QLineEdit::returnPressed, this, &MonitorFindBar::Jump);
    // "Row 42 of 63" names a row of the rows shown: when others are shown
    // (a filter, Clear, the oldest dropped) it would name another.
    const auto forget = [this] { Status->clear(); };
    connect(model_, &QAbstractItemModel::modelReset, this, forget);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, forget);
}

void MonitorFindBar::FocusFind() {
    FindEdit->setFocus();
    FindEdit->selectAll();
}

// The row number serves both the table and the model, so the table must show model_ directly, with
// no sorting or filtering proxy between. selectRow also makes the row current, which is where the
// next FindNext starts.
void MonitorFindBar::Select(int row) {
    table_->selectRow(row);
    table_->scrollTo(model_->index(row, 0), QAbstractItemView::PositionAtCenter);
    emit Moved();
}

bool MonitorFindBar::FindNext(bool forward) {
    const monitor::FindQuery query(FindEdit->text().toStdString());
    if (query.Empty()) {
        Status->setText(QStringLiteral("Type what to find"));
        return false;
    }
    const auto count = static_cast<std::size_t>(model_->rowCount());
    const int current = table_->currentIndex().isValid() ? table_->currentIndex().row() : -1;
    // Without a current row the start is count, one past the last index, so that it is not taken
    // for row 0: with 63 rows and none current, from is 63.
    const std::size_t from = current < 0 ? count : static_cast<std::size_t>(current);
    const std::size_t found = monitor::FindNext(
        query, count,
        [this](std::size_t i) -> const monitor::Record& { return model_->RecordAt(static_cast<int>(i)); },
        from, forward);
    if (found == count) {
        Status->setText(QStringLiteral("Not found in the %1 rows shown").arg(count));
        return false;
    }
    // Counted from 1 for the reader: index 41 of 63 rows reads "Row 42 of 63".
    Status->setText(QStringLiteral("Row %1 of %2").arg(found + 1).arg(count));
    Select(static_cast<int>(found));
    return true;
}

bool MonitorFindBar::Jump() {
    monitor::Micros time = 0;
    std::string error;
    // A text that is no time leaves the selection as it was, and Status shows the parser's own
    // message.
    if (!monitor::ParseMilliseconds(JumpEdit->text().toStdString(), time, error)) {
        Status->setText(QString::fromStdString(error));
        return false;
    }
    const auto count = static_cast<std::size_t>(model_->rowCount());
    const std::size_t row =
        monitor::FirstAtOrAfter(time, count, [this](std::size_t i) -> const monitor::Record& {
            return model_->RecordAt(static_cast<int>(i));
        });
    // Either every row shown is earlier than the time, or no row is shown.
    if (row == count) {
        Status->setText(QStringLiteral("No row at or after %1 ms").arg(JumpEdit->text().trimmed()));
        return false;
    }
    Status->setText(QStringLiteral("Row %1 of %2").arg(row + 1).arg(count));
    Select(static_cast<int>(row));
    return true;
}

} // namespace zeph::host
