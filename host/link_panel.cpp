#include "host/link_panel.h"

#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStringList>

#include "host/form1_parts.h"
#include "host/health_button.h"
#include "host/steady_scroll_bar.h"
#include "host/widgets.h"

namespace zeph::host {

LinkPanel::LinkPanel(QWidget* form, int logLines, const QString& port) : QWidget(form) {
    setObjectName(QStringLiteral("LinkPanel"));
    Button3 = MakeButton(this, "Button3", QStringLiteral("&Connect"), QRect(408, 200, 75, 25));
    Button4 = MakeButton(this, "Button4", QStringLiteral("&Disconnect"), QRect(504, 200, 75, 25));
    Button3->setToolTip(QStringLiteral("Open the serial port named below (Alt+C)"));
    Button4->setToolTip(QStringLiteral("Close the serial port (Alt+D)"));

    GroupBox1 = new QGroupBox(QStringLiteral(" Communication Window "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(328, 240, 289, 145);
    Memo1 = new QPlainTextEdit(GroupBox1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(2, 15, 285, 128);
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBar(new SteadyScrollBar(Qt::Vertical));
    Memo1->setMaximumBlockCount(logLines);
    Memo1->setFocusPolicy(Qt::ClickFocus);
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    Memo1->setToolTip(
        QStringLiteral("Every byte sent; while the port is open, the values received each frame. "
                       "Right-click to save or clear"));
    connect(Memo1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* menu = Memo1->createStandardContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addSeparator();
        menu->addAction(QStringLiteral("Save Log..."), this, &LinkPanel::SaveLogChosen);
        menu->addAction(QStringLiteral("Clear Log"), Memo1, &QPlainTextEdit::clear);
        // Not exec(): a menu's own loop would stall the instrument's frames.
        menu->popup(Memo1->viewport()->mapToGlobal(at));
    });

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setGeometry(0, 385, ClientWidth, 19);
    StatusBar1->setSizeGripEnabled(false);
    PortStatus = new QLabel(StatusBar1);
    PortStatus->setObjectName(QStringLiteral("PortStatus"));
    StatusBar1->addWidget(PortStatus);
    // The health line is also the way into the link monitor.
    LinkHealth = new HealthButton(StatusBar1);
    LinkHealth->setObjectName(QStringLiteral("LinkHealth"));
    LinkHealth->setAutoRaise(true);
    LinkHealth->setFixedHeight(17);
    LinkHealth->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    StatusBar1->addWidget(LinkHealth, 1);
    RecordStatus = new QLabel(QStringLiteral("\u25CF REC"), StatusBar1);
    RecordStatus->setObjectName(QStringLiteral("RecordStatus"));
    // Red and bold by palette and font: a style sheet costs the window's
    // start a millisecond for a label that is hidden at first.
    QPalette red = RecordStatus->palette();
    red.setColor(QPalette::WindowText, QColor(0xd0, 0x00, 0x00));
    RecordStatus->setPalette(red);
    QFont bold = RecordStatus->font();
    bold.setBold(true);
    RecordStatus->setFont(bold);
    StatusBar1->addWidget(RecordStatus);
    RecordStatus->hide();
    auto* portLabel = new QLabel(QStringLiteral("Port:"), StatusBar1);
    StatusBar1->addPermanentWidget(portLabel);
    PortBox = new PortComboBox(StatusBar1);
    PortBox->setObjectName(QStringLiteral("PortBox"));
    // Room for a device path (/dev/ttyUSB0, /dev/pts/12); the health line
    // beside it takes the rest.
    PortBox->setFixedSize(140, 17);
    PortBox->setToolTip(QStringLiteral("Serial port: pick one or type a name or device path"));
    if (!port.isEmpty()) PortBox->setEditText(port);
    StatusBar1->addPermanentWidget(PortBox);

    // Connect and Disconnect stand in the slider panel's column: the room is
    // the controls' own.
    QRegion room;
    for (const QWidget* w : std::initializer_list<const QWidget*>{Button3, Button4, GroupBox1, StatusBar1})
        room += w->geometry();
    PlaceInRoom(this, room);
}

QString LinkPanel::ChosenPortName() const {
    return PortBox->currentText().trimmed();
}

void LinkPanel::ShowPortState(const QString& text, const QString& tip) {
    // The health line beside it needs the room; the count is in the tooltip.
    PortStatus->setToolTip(tip);
    PortStatus->setText(text);
}

void LinkPanel::ShowPortOpen(bool open) {
    Button3->setEnabled(!open);
    Button4->setEnabled(open);
}

void LinkPanel::ShowRecordings(const QStringList& recordings) {
    // A small mark of its own, so that the health line beside it keeps its
    // room; what is recorded is in its tooltip.
    RecordStatus->setToolTip(recordings.join(QLatin1Char('\n')));
    RecordStatus->setVisible(!recordings.isEmpty());
}

} // namespace zeph::host
