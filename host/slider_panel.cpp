#include "host/slider_panel.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QSlider>

#include "host/form1_parts.h"

namespace zeph::host {
namespace {

// One row of the panel, in SliderRanges' order: the caption at CaptionLeft,
// the slider's value at valueLeft, both labels under the form's names.
struct SliderRow {
    const char* title; // in the tooltips
    const char* caption;
    int valueLeft;
    const char* captionId; // the labels' object names
    const char* valueId;
    const char* tipNote = ""; // what else the slider does, for its tooltip
};
constexpr int CaptionLeft = 336;
// The column right of the face, above the log (Connect and Disconnect, which
// stand in it, are the port and log panel's).
constexpr QRect Room(328, 0, ClientWidth - 328, 240);
constexpr SliderRow Rows[SliderCount] = {
    {.title = "Heading", .caption = "Heading:", .valueLeft = 384, .captionId = "Label2", .valueId = "Label3"},
    {.title = "Pitch", .caption = "Pitch:", .valueLeft = 376, .captionId = "Label1", .valueId = "Label4"},
    {.title = "Roll", .caption = "Roll:", .valueLeft = 376, .captionId = "Label5", .valueId = "Label6"},
    {.title = "Slip", .caption = "Slip:", .valueLeft = 376, .captionId = "Label7", .valueId = "Label8"},
    {.title = "Turn",
     .caption = "Turn:",
     .valueLeft = 376,
     .captionId = "Label9",
     .valueId = "Label10",
     .tipNote = " (moving it marks the attitude data as carrying a turn rate)"},
    {.title = "G-Force",
     .caption = "G-Force",
     .valueLeft = 384,
     .captionId = "Label11",
     .valueId = "Label12"},
};

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int left, int top) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->move(left, top);
    label->adjustSize();
    return label;
}

} // namespace

// The slider captions and the value labels beside them sit 40 or 48 pixels
// apart, laid out for a small, narrow face of about 11 pixels. Qt's usual
// sans runs "Heading:" into its value at that size, so take the condensed
// cut where it is installed and otherwise a size at which the captions fit.
QFont WindowFont(const QFont& base) {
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
        for (const SliderRow& row : Rows)
            fits = fits &&
                   metrics.horizontalAdvance(QLatin1String(row.caption)) + Gap <= row.valueLeft - CaptionLeft;
        if (fits) return font;
    }
    return candidates[3];
}

SliderPanel::SliderPanel(QWidget* form) : QWidget(form) {
    setObjectName(QStringLiteral("SliderPanel"));
    PlaceInRoom(this, Room);
    for (int i = 0; i < SliderCount; ++i) {
        const int top = 16 + 32 * i;
        Captions[i] = MakeLabel(this, Rows[i].captionId, QLatin1String(Rows[i].caption), CaptionLeft, top);
        Values[i] = MakeLabel(this, Rows[i].valueId, QStringLiteral("0"), Rows[i].valueLeft, top);
    }
    for (int i = 0; i < SliderCount; ++i) {
        auto* slider = new QSlider(Qt::Horizontal, this);
        slider->setObjectName(QStringLiteral("TrackBar%1").arg(i + 1));
        slider->setGeometry(416, 8 + 32 * i, 201, 45);
        slider->setRange(SliderRanges[i].min, SliderRanges[i].max);
        slider->setSingleStep(1);
        slider->setValue(0);
        slider->setTickPosition(QSlider::NoTicks);
        slider->setFocusPolicy(Qt::NoFocus);
        connect(slider, &QSlider::valueChanged, this, [this, i] { emit Moved(i); });
        Sliders[i] = slider;
    }

    CheckBox3 = new QCheckBox(QStringLiteral("Key Fast"), this);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    CheckBox3->setGeometry(336, 208, 97, 17);
    CheckBox3->setFocusPolicy(Qt::NoFocus);
    CheckBox3->setToolTip(QStringLiteral("The variation setting steps by 10 instead of 1"));
}

int SliderPanel::Value(int index) const {
    return Sliders[index]->value();
}

void SliderPanel::ShowValue(int index, int value) {
    Values[index]->setText(QString::number(value));
    Values[index]->adjustSize();
}

void SliderPanel::ShowPortOpen(bool open) {
    // While the port is open the sensors feed the instrument: the sliders
    // still move and keep their values, but look greyed and say why.
    // Repainted only on a change: the timer shows the port's state every tick.
    const QVariant shown = Sliders[0]->property("portOpen");
    if (shown.isValid() && shown.toBool() == open) return;
    QPalette greyed = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto r = static_cast<QPalette::ColorRole>(role);
            greyed.setColor(group, r, greyed.color(QPalette::Disabled, r));
        }
    }
    for (int i = 0; i < SliderCount; ++i) {
        const QString range = QStringLiteral("%1..%2").arg(SliderRanges[i].min).arg(SliderRanges[i].max);
        QString tip =
            open ? QStringLiteral("%1 %2: not used while the port is open; the sensors' values are shown")
                       .arg(QLatin1String(Rows[i].title), range)
                 : QStringLiteral("%1 %2: stands in for the sensors while the port is closed")
                       .arg(QLatin1String(Rows[i].title), range);
        tip += QLatin1String(Rows[i].tipNote);
        for (QWidget* w : std::initializer_list<QWidget*>{Sliders[i], Captions[i], Values[i]}) {
            w->setPalette(open ? greyed : QPalette());
            w->setToolTip(tip);
        }
    }
    Sliders[0]->setProperty("portOpen", open);
}

} // namespace zeph::host
