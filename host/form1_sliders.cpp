// The slider panel: the six sliders that stand in for the sensors while the
// port is closed, their captions and values, and Key Fast.
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QSlider>

#include "host/form1.h"
#include "host/form1_parts.h"
#include "unit/run_loop.h"

namespace zeph::host {
namespace {

QLabel* MakeLabel(QWidget* parent, const QString& text, int left, int top) {
    auto* label = new QLabel(text, parent);
    label->move(left, top);
    label->adjustSize();
    return label;
}

// The bench's words for a slider move.
void RecordSlider(SessionRecorder& session, int slider, int value) {
    session.Input(QStringLiteral("slider %1 %2").arg(QLatin1String(SliderRanges[slider].name)).arg(value));
}

} // namespace

// The slider captions and the value labels beside them sit 40 or 48 pixels
// apart, laid out for a small, narrow face of about 11 pixels. Qt's usual
// sans runs "Heading:" into its value at that size, so take the condensed
// cut where it is installed and otherwise a size at which the captions fit.
QFont WindowFont(const QFont& base) {
    struct Caption {
        const char* text;
        int room; // pixels from the caption's left edge to its value's
    };
    static constexpr Caption Captions[] = {{"Heading:", 48}, {"Pitch:", 40}, {"Roll:", 40},
                                           {"Slip:", 40},    {"Turn:", 40},  {"G-Force", 48}};
    constexpr int Gap = 3;
    QFont condensed = base;
    condensed.setFamilies({QStringLiteral("DejaVu Sans Condensed")});
    QFont candidates[] = {condensed, base, condensed, base};
    candidates[0].setPixelSize(11);
    candidates[1].setPixelSize(11);
    candidates[2].setPixelSize(10);
    candidates[3].setPixelSize(10);
    for (const QFont& font : candidates) {
        const QFontMetrics metrics(font);
        bool fits = true;
        for (const Caption& c : Captions)
            fits = fits && metrics.horizontalAdvance(QLatin1String(c.text)) + Gap <= c.room;
        if (fits) return font;
    }
    return candidates[3];
}

void TForm1::BuildSliders() {
    Label2 = MakeLabel(this, QStringLiteral("Heading:"), 336, 16);
    Label3 = MakeLabel(this, QStringLiteral("0"), 384, 16);
    Label1 = MakeLabel(this, QStringLiteral("Pitch:"), 336, 48);
    Label4 = MakeLabel(this, QStringLiteral("0"), 376, 48);
    Label5 = MakeLabel(this, QStringLiteral("Roll:"), 336, 80);
    Label6 = MakeLabel(this, QStringLiteral("0"), 376, 80);
    Label7 = MakeLabel(this, QStringLiteral("Slip:"), 336, 112);
    Label8 = MakeLabel(this, QStringLiteral("0"), 376, 112);
    Label9 = MakeLabel(this, QStringLiteral("Turn:"), 336, 144);
    Label10 = MakeLabel(this, QStringLiteral("0"), 376, 144);
    Label11 = MakeLabel(this, QStringLiteral("G-Force"), 336, 176);
    Label12 = MakeLabel(this, QStringLiteral("0"), 384, 176);

    QSlider** sliders[6] = {&TrackBar1, &TrackBar2, &TrackBar3, &TrackBar4, &TrackBar5, &TrackBar6};
    void (TForm1::*handlers[6])() = {&TForm1::TrackBar1Change, &TForm1::TrackBar2Change,
                                     &TForm1::TrackBar3Change, &TForm1::TrackBar4Change,
                                     &TForm1::TrackBar5Change, &TForm1::TrackBar6Change};
    for (int i = 0; i < 6; ++i) {
        auto* slider = new QSlider(Qt::Horizontal, this);
        slider->setGeometry(416, 8 + 32 * i, 201, 45);
        slider->setRange(SliderRanges[i].min, SliderRanges[i].max);
        slider->setSingleStep(1);
        slider->setValue(0);
        slider->setTickPosition(QSlider::NoTicks);
        slider->setFocusPolicy(Qt::NoFocus);
        connect(slider, &QSlider::valueChanged, this, handlers[i]);
        *sliders[i] = slider;
    }

    CheckBox3 = new QCheckBox(QStringLiteral("Key Fast"), this);
    CheckBox3->setGeometry(336, 208, 97, 17);
    CheckBox3->setFocusPolicy(Qt::NoFocus);
    connect(CheckBox3, &QCheckBox::toggled, this, [this](bool checked) {
        session_.Input(checked ? QStringLiteral("keyfast on") : QStringLiteral("keyfast off"));
    });
    CheckBox3->setToolTip(QStringLiteral("The variation setting steps by 10 instead of 1"));
}

void TForm1::TrackBar1Change() {
    RecordSlider(session_, 0, TrackBar1->value());
    SetSimHeading(TrackBar1->value());
    Label3->setText(QString::number(TrackBar1->value()));
    Label3->adjustSize();
}
void TForm1::TrackBar2Change() {
    RecordSlider(session_, 1, TrackBar2->value());
    SetSimPitch(TrackBar2->value());
    Label4->setText(QString::number(TrackBar2->value()));
    Label4->adjustSize();
}
void TForm1::TrackBar3Change() {
    RecordSlider(session_, 2, TrackBar3->value());
    SetSimBank(TrackBar3->value());
    Label6->setText(QString::number(TrackBar3->value()));
    Label6->adjustSize();
}
void TForm1::TrackBar4Change() {
    RecordSlider(session_, 3, TrackBar4->value());
    SetSimSlip(TrackBar4->value());
    Label8->setText(QString::number(TrackBar4->value()));
    Label8->adjustSize();
}
void TForm1::TrackBar5Change() {
    RecordSlider(session_, 4, TrackBar5->value());
    SetSimTurn(TrackBar5->value());
    Label10->setText(QString::number(TrackBar5->value()));
    Label10->adjustSize();
}
void TForm1::TrackBar6Change() {
    RecordSlider(session_, 5, TrackBar6->value());
    SetSimGForce(TrackBar6->value());
    Label12->setText(QString::number(TrackBar6->value()));
    Label12->adjustSize();
}

bool TForm1::KeyFastChecked() const {
    return CheckBox3->isChecked();
}

void TForm1::ShowSlidersFor(bool open) {
    // While the port is open the sensors feed the instrument: the sliders
    // still move and keep their values, but look greyed and say why.
    // Repainted only on a change: the timer shows the port's state every tick.
    const QVariant shown = TrackBar1->property("portOpen");
    if (shown.isValid() && shown.toBool() == open) return;
    QPalette greyed = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto r = static_cast<QPalette::ColorRole>(role);
            greyed.setColor(group, r, greyed.color(QPalette::Disabled, r));
        }
    }
    QSlider* const sliders[6] = {TrackBar1, TrackBar2, TrackBar3, TrackBar4, TrackBar5, TrackBar6};
    QLabel* const captions[6] = {Label2, Label1, Label5, Label7, Label9, Label11};
    QLabel* const values[6] = {Label3, Label4, Label6, Label8, Label10, Label12};
    static const char* const Names[6] = {"Heading", "Pitch", "Roll", "Slip", "Turn", "G-Force"};
    for (int i = 0; i < 6; ++i) {
        const QString range = QStringLiteral("%1..%2").arg(SliderRanges[i].min).arg(SliderRanges[i].max);
        QString tip =
            open ? QStringLiteral("%1 %2: not used while the port is open; the sensors' values are shown")
                       .arg(QLatin1String(Names[i]), range)
                 : QStringLiteral("%1 %2: stands in for the sensors while the port is closed")
                       .arg(QLatin1String(Names[i]), range);
        if (sliders[i] == TrackBar5)
            tip += QStringLiteral(" (moving it marks the attitude data as carrying a turn rate)");
        for (QWidget* w : std::initializer_list<QWidget*>{sliders[i], captions[i], values[i]}) {
            w->setPalette(open ? greyed : QPalette());
            w->setToolTip(tip);
        }
    }
    TrackBar1->setProperty("portOpen", open);
}

} // namespace zeph::host
