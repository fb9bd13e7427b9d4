// The window's controls as its tests reach them: by the object names the
// window gives them, which are the names of the instrument's desktop form.
#pragma once

#include <QtWidgets>

#include "host/com_port.h"
#include "host/form1.h"
#include "host/monitor/link_monitor.h"
#include "host/widgets.h"

namespace zeph::host {

struct FormControls {
    // The face.
    QLabel* Image2;
    LampShape* Shape1;
    QFrame* Panel1;
    LcdView* Image1;
    ClickArea* Image3;
    ClickArea* Image5;
    ClickArea* Image6;
    QPushButton* Button5;
    QPushButton* Button6;
    QPushButton* Button1;
    QPushButton* Button2;
    // The slider panel.
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Label9;
    QLabel* Label10;
    QLabel* Label11;
    QLabel* Label12;
    QSlider* TrackBar1;
    QSlider* TrackBar2;
    QSlider* TrackBar3;
    QSlider* TrackBar4;
    QSlider* TrackBar5;
    QSlider* TrackBar6;
    QCheckBox* CheckBox3;
    // The port and log panel.
    QPushButton* Button3;
    QPushButton* Button4;
    QGroupBox* GroupBox1;
    QPlainTextEdit* Memo1;
    QStatusBar* StatusBar1;
    QLabel* PortStatus;
    QToolButton* LinkHealth;
    QComboBox* PortBox;
    LinkMonitor* Monitor1;
    QLabel* RecordStatus;
    QAction* MarkScreenAction;
    QTimer* Timer1;
    ComPort* ComPort1;
};

// The control of the window named name. A name the window does not give
// ends the run at once: every test that uses the control would fail.
template <class Control> Control* FindControl(const TForm1& form, const char* name) {
    auto* control = form.findChild<Control*>(QLatin1String(name));
    if (control == nullptr)
        qFatal("the window has no %s named %s", Control::staticMetaObject.className(), name);
    return control;
}

inline FormControls Controls(const TForm1& form) {
#define ZEPH_CONTROL(name)                                                                                   \
    .name = FindControl<std::remove_pointer_t<decltype(FormControls::name)>>(form, #name)
    return FormControls{
        ZEPH_CONTROL(Image2),       ZEPH_CONTROL(Shape1),           ZEPH_CONTROL(Panel1),
        ZEPH_CONTROL(Image1),       ZEPH_CONTROL(Image3),           ZEPH_CONTROL(Image5),
        ZEPH_CONTROL(Image6),       ZEPH_CONTROL(Button5),          ZEPH_CONTROL(Button6),
        ZEPH_CONTROL(Button1),      ZEPH_CONTROL(Button2),          ZEPH_CONTROL(Label1),
        ZEPH_CONTROL(Label2),       ZEPH_CONTROL(Label3),           ZEPH_CONTROL(Label4),
        ZEPH_CONTROL(Label5),       ZEPH_CONTROL(Label6),           ZEPH_CONTROL(Label7),
        ZEPH_CONTROL(Label8),       ZEPH_CONTROL(Label9),           ZEPH_CONTROL(Label10),
        ZEPH_CONTROL(Label11),      ZEPH_CONTROL(Label12),          ZEPH_CONTROL(TrackBar1),
        ZEPH_CONTROL(TrackBar2),    ZEPH_CONTROL(TrackBar3),        ZEPH_CONTROL(TrackBar4),
        ZEPH_CONTROL(TrackBar5),    ZEPH_CONTROL(TrackBar6),        ZEPH_CONTROL(CheckBox3),
        ZEPH_CONTROL(Button3),      ZEPH_CONTROL(Button4),          ZEPH_CONTROL(GroupBox1),
        ZEPH_CONTROL(Memo1),        ZEPH_CONTROL(StatusBar1),       ZEPH_CONTROL(PortStatus),
        ZEPH_CONTROL(LinkHealth),   ZEPH_CONTROL(PortBox),          ZEPH_CONTROL(Monitor1),
        ZEPH_CONTROL(RecordStatus), ZEPH_CONTROL(MarkScreenAction), ZEPH_CONTROL(Timer1),
        ZEPH_CONTROL(ComPort1),
    };
#undef ZEPH_CONTROL
}

} // namespace zeph::host
