/*
 * Turns a typed line into bytes, emits them for the port, and keeps the lines that went out for
 * recall. SendLine parses first and looks at the port second, so a malformed line is reported as
 * such even while the port is closed. The three fields of the history move together: browsing_
 * runs from 0 to history_.size(), and that last place stands for the unsent line held in typing_.
 */
#include "host/monitor/monitor_send_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "monitor/send_text.h"
#include "monitor/trace.h"

namespace zeph::host {

MonitorSendBar::MonitorSendBar(QWidget* parent) : QWidget(parent) {
    auto* label = new QLabel(QStringLiteral("Send:"), this);
    SendEdit = new QLineEdit(this);
    SendEdit->setObjectName(QStringLiteral("SendEdit"));
    // What the display would send: a range reset to the attitude sensor, and
    // the same spoilt, which the sensor drops and the health counts as bad.
    SendEdit->setPlaceholderText(
        QStringLiteral("frame E6 35 0C · 82 E6 02 35 0C 78 83 · badframe E6 35 0C · burst 5 frame E6 35 0C"));
    SendEdit->setToolTip(
        QStringLiteral("Hex bytes as they are, or frame ADDR B... (framed with its length and "
                       "checksum), badframe ADDR B... (its checksum spoilt), burst N FORM; "
                       "Up and Down recall the lines sent before"));
    SendEdit->installEventFilter(this);
    SendButton = new QPushButton(QStringLiteral("Sen&d"), this);
    Status = new QLabel(this);
    Status->setObjectName(QStringLiteral("SendStatus"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(SendEdit, 2);
    layout->addWidget(SendButton);
    layout->addWidget(Status, 1);
    connect(SendEdit, &QLineEdit::returnPressed, this, &MonitorSendBar::SendLine);
    connect(SendButton, &QPushButton::clicked, this, &MonitorSendBar::SendLine);
    SetPortOpen(false);
}

void MonitorSendBar::ShowStatus(const QString& text, bool fault) {
    Status->setText(text);
    Status->setStyleSheet(fault ? QStringLiteral("color: #b00000") : QString());
}

void MonitorSendBar::SetPortOpen(bool open) {
    portOpen_ = open;
    if (!open) ShowStatus(QStringLiteral("The port is closed: nothing is sent"), false);
    // Clears just the notes about a closed port, SendLine's included, since they share this
    // beginning; a parse error or a "Sent" line outlives the opening.
    if (open && !Status->text().isEmpty() && Status->text().startsWith(QStringLiteral("The port is closed")))
        ShowStatus(QString(), false);
}

bool MonitorSendBar::SendLine() {
    const QString line = SendEdit->text().trimmed();
    monitor::Bytes bytes;
    std::string error;
    if (!monitor::ParseSendText(line.toStdString(), bytes, error)) {
        ShowStatus(QString::fromStdString(error), true);
        return false;
    }
    if (!portOpen_) {
        ShowStatus(QStringLiteral("The port is closed: nothing sent"), true);
        return false;
    }
    emit SendBytes(
        QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    // A line repeated at once is kept once, while A, B, A stays three entries. Browsing then
    // starts again past the newest.
    if (history_.isEmpty() || history_.back() != line) history_.push_back(line);
    browsing_ = history_.size();
    typing_.clear();
    SendEdit->clear();
    ShowStatus(QStringLiteral("Sent %1 byte%2: %3")
                   .arg(bytes.size())
                   .arg(bytes.size() == 1 ? "" : "s")
                   .arg(QString::fromStdString(monitor::HexBytes(bytes)).left(60)),
               false);
    return true;
}

bool MonitorSendBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched != SendEdit || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    // False lets the field handle its other keys itself.
    if (key != Qt::Key_Up && key != Qt::Key_Down) return false;
    // The unsent line is put aside only on leaving its place. With two lines kept and "82" typed,
    // Up, Up, Down, Down moves browsing_ 2, 1, 0, 1, 2 and brings "82" back. Changes made to a
    // recalled line are not kept when browsing on.
    if (browsing_ == history_.size()) typing_ = SendEdit->text();
    if (key == Qt::Key_Up && browsing_ > 0) --browsing_;
    if (key == Qt::Key_Down && browsing_ < history_.size()) ++browsing_;
    SendEdit->setText(browsing_ == history_.size() ? typing_ : history_[browsing_]);
    return true;
}

} // namespace zeph::host
