// The window on Qt's offscreen platform: its controls, the handlers reaching
// the instrument, the LCD picture, the lamp, the keys and closing while the
// instrument's loops run.
#include <QtTest>
#include <QtWidgets>

#include <functional>

#include "core/state.h"
#include "host/face_picture.h"
#include "host/form1.h"
#include "host/lcd_image.h"
#include "host/tests/form_controls.h"
#include "host/tests/poller.h"
#include "host/tests/safety_net.h"
#include "host/widgets.h"
#include "lcd/framebuffer.h"
#include "link/commands.h"
#include "menus/main_display_page.h"
#include "unit/run_loop.h"

using namespace zeph;
using namespace zeph::host;

namespace {

// Both parts are needed: while the splash plays the depth is already above zero, but CurrentPage
// is still null. The pollers below use this as their gate, so that they touch the instrument only
// once its main display is up.
bool Running() {
    return PowerOnDepth > 0 && CurrentPage == MainDisplayPage;
}

// grab() has the widget paint itself at that moment, so the result shows its present state even
// when no repaint was pending. The conversion matters because QImage's == compares formats too,
// and because in RGB32 a pixel reads as 0xFF000000 with the colour in the low bits, the form in
// which the tests write their expected values.
QImage Grab(QWidget* w) {
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// What Image1 must show for the current frame buffer.
QImage ExpectedLcd() {
    // Uses the host's own conversion, so a match proves that the control shows the current buffer,
    // not that the conversion is right. The tests that look at single pixels, such as (227, 127)
    // here or (21, 41) in the saved picture, pin down the conversion.
    QImage image = NewLcdImage();
    FillLcdImage(image, FrameBuffer);
    return image;
}

// The image must be at least LcdImageWidth by LcdImageHeight, which a grab of Image1 is. A
// comparison with the frame buffer alone would also pass with both blank, so the power-on test
// asks for more than 100 dark pixels as well.
int DarkPixels(const QImage& image) {
    int dark = 0;
    for (int y = 0; y < LcdImageHeight; ++y)
        for (int x = 0; x < LcdImageWidth; ++x)
            dark += image.pixel(x, y) == (0xFF000000u | LcdDarkRgb);
    return dark;
}

// Image1 is 229 x 131 but the picture is 228 x 128, so the grab is cropped first; images of
// different sizes never compare equal. The answer is true only while nothing has been drawn into
// the buffer since the last frame was presented.
bool LcdShowsFrameBuffer(TForm1& form) {
    const QImage shown = Grab(Controls(form).Image1);
    return shown.copy(0, 0, LcdImageWidth, LcdImageHeight) == ExpectedLcd();
}

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
  public:
    // The filter sits on the widget from construction on. Qt drops it when the counter is
    // destroyed, so a counter may go before its widget, as the local ones below do. A Grab of the
    // watched widget would be counted too, since it paints through the same event.
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count;
        // False passes the event on to the widget. With true the paint would be swallowed, and the
        // widget would be counted but not drawn.
        return false;
    }
};

} // namespace

// Drives a real TForm1 and checks its controls, the instrument's global state and the pixels
// shown. Pressing ON runs the instrument's loops inside the click, which returns only when the
// unit is off again. Tests that need it running therefore create a Poller first, let it observe
// and act from a timer while the click is blocked, and have it press OFF or close the window.
// Values are collected in locals and mostly compared after the click has returned, since a failed
// check inside a lambda leaves only the lambda.
class Form1Test : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test calls this before each test function and before each data row. The instrument's
    // state is global and outlives the form, so without the reset a PendingEvent or a slider input
    // left by one row would reach the next.
    void init() { ResetAllState(); }

    void controlsSitWhereTheFormPutsThem_data();
    void controlsSitWhereTheFormPutsThem();
    void clicksReachTheControlUnderThem_data();
    void clicksReachTheControlUnderThem();
    void aClickOnKeyFastBesideConnectChecksIt();
    void windowIsFixedAndCaptioned();
    void faceShowsItsPictureOnceBuilt();
    void everyControlSaysWhatItDoesAndItsKey();
    void faceHelpTellsTheKeysTheLampAndOff();
    void captionsAndValuesStandApart_data();
    void captionsAndValuesStandApart();
    void slidersSetLabelsAndInputs_data();
    void slidersSetLabelsAndInputs();
    void turnSliderMarksTurnRateData();
    void faceKeysStoreOneEvent_data();
    void faceKeysStoreOneEvent();
    void keyboardAndWheelDriveTheKeys_data();
    void keyboardAndWheelDriveTheKeys();
    void presentShowsFrameBufferAtTwiceItsSize();
    void powerOnPlaysSplashThenShowsMainDisplay();
    void unchangedFramesAreNotRepainted();
    void lampFollowsRangeIndication();
    void keyFastSetsTheVariationStep();
    void timerTicksFromProgramStart();
    void logIsBoundedAndFlushedPerFrame();
    void logsScrollBarRepaintsOnlyWhenItsHandleMoves();
    void saveLogAndPicture();
    void closeEndsRunningLoops_data();
    void closeEndsRunningLoops();
    void manyOnPressesThenCloseEndsEveryLoop();
};

// Positions are relative to each control's parent, not to the window. Image1 at (1, 1) lies in
// Panel1 at (41, 94), so it starts at (42, 95) on the window; Memo1 at (2, 15) in GroupBox1 starts
// at (330, 255).
void Form1Test::controlsSitWhereTheFormPutsThem_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Image2") << "Image2" << QRect(0, 0, 310, 310) << "";
    QTest::newRow("Shape1") << "Shape1" << QRect(143, 17, 24, 24) << "";
    QTest::newRow("Panel1") << "Panel1" << QRect(41, 94, 231, 133) << "";
    QTest::newRow("Image1") << "Image1" << QRect(1, 1, 229, 131) << "";
    QTest::newRow("Image3") << "Image3" << QRect(66, 236, 47, 47) << "";
    QTest::newRow("Image5") << "Image5" << QRect(132, 250, 46, 43) << "";
    QTest::newRow("Image6") << "Image6" << QRect(199, 237, 42, 42) << "";
    QTest::newRow("Button5") << "Button5" << QRect(0, 284, 59, 25) << "ClockWise";
    QTest::newRow("Button6") << "Button6" << QRect(236, 285, 75, 25) << "AntiClockwise";
    QTest::newRow("Button1") << "Button1" << QRect(24, 328, 129, 49) << "ON";
    QTest::newRow("Button2") << "Button2" << QRect(176, 328, 137, 49) << "OFF";
    QTest::newRow("Button3") << "Button3" << QRect(408, 200, 75, 25) << "&Connect";
    QTest::newRow("Button4") << "Button4" << QRect(504, 200, 75, 25) << "&Disconnect";
    QTest::newRow("CheckBox3") << "CheckBox3" << QRect(336, 208, 97, 17) << "Key Fast";
    QTest::newRow("GroupBox1") << "GroupBox1" << QRect(328, 240, 289, 145) << " Communication Window ";
    QTest::newRow("Memo1") << "Memo1" << QRect(2, 15, 285, 128) << "";
    QTest::newRow("StatusBar1") << "StatusBar1" << QRect(0, 385, 621, 19) << "";
    // The sliders are 45 high but only 32 apart, so neighbours overlap by 13 pixels: the first
    // covers rows 8 to 52 and the second starts at 40. The sixth starts at 168 and ends at row
    // 212, which brings it under Connect and Disconnect at 200.
    for (int i = 0; i < 6; ++i) {
        const QString name = QStringLiteral("TrackBar%1").arg(i + 1);
        QTest::newRow(qPrintable(name)) << name << QRect(416, 8 + 32 * i, 201, 45) << "";
    }
}

void Form1Test::controlsSitWhereTheFormPutsThem() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    TForm1 form;
    const QMap<QString, QWidget*> controls{
        {"Image2", Controls(form).Image2},         {"Shape1", Controls(form).Shape1},
        {"Panel1", Controls(form).Panel1},         {"Image1", Controls(form).Image1},
        {"Image3", Controls(form).Image3},         {"Image5", Controls(form).Image5},
        {"Image6", Controls(form).Image6},         {"Button5", Controls(form).Button5},
        {"Button6", Controls(form).Button6},       {"Button1", Controls(form).Button1},
        {"Button2", Controls(form).Button2},       {"Button3", Controls(form).Button3},
        {"Button4", Controls(form).Button4},       {"CheckBox3", Controls(form).CheckBox3},
        {"GroupBox1", Controls(form).GroupBox1},   {"Memo1", Controls(form).Memo1},
        {"StatusBar1", Controls(form).StatusBar1}, {"TrackBar1", Controls(form).TrackBar1},
        {"TrackBar2", Controls(form).TrackBar2},   {"TrackBar3", Controls(form).TrackBar3},
        {"TrackBar4", Controls(form).TrackBar4},   {"TrackBar5", Controls(form).TrackBar5},
        {"TrackBar6", Controls(form).TrackBar6},
    };
    // value() gives null for a name that is not in the map, so a data row without its entry above
    // fails on the next check instead of crashing.
    QWidget* w = controls.value(name);
    QVERIFY(w != nullptr);
    QCOMPARE(w->geometry(), geometry);
    // Only buttons, check boxes among them, and the group box have their caption compared; for the
    // other kinds of widget the column is not read. The text keeps its ampersand, so "&Connect"
    // checks the Alt+C shortcut letter as well.
    if (auto* b = qobject_cast<QAbstractButton*>(w)) QCOMPARE(b->text(), caption);
    if (auto* g = qobject_cast<QGroupBox*>(w)) QCOMPARE(g->title(), caption);
}

// The points are in window coordinates, unlike the geometry table above, because childAt is asked
// on the form. Moving a control there means moving its point here.
void Form1Test::clicksReachTheControlUnderThem_data() {
    QTest::addColumn<QPoint>("at"); // on the window
    QTest::addColumn<QString>("control");
    // Inside each control's place on the form (controlsSitWhereTheFormPutsThem).
    QTest::newRow("F1") << QPoint(89, 259) << "Image3";
    QTest::newRow("push button") << QPoint(155, 271) << "Image5";
    QTest::newRow("F2") << QPoint(220, 258) << "Image6";
    QTest::newRow("LCD") << QPoint(156, 160) << "Image1";
    // The lamp lets the mouse through to the face.
    QTest::newRow("lamp") << QPoint(155, 29) << "Image2";
    QTest::newRow("ClockWise") << QPoint(29, 296) << "Button5";
    QTest::newRow("AntiClockwise") << QPoint(273, 297) << "Button6";
    QTest::newRow("ON") << QPoint(88, 352) << "Button1";
    QTest::newRow("OFF") << QPoint(244, 352) << "Button2";
    QTest::newRow("Heading's caption") << QPoint(340, 20) << "Label2";
    QTest::newRow("first slider") << QPoint(516, 30) << "TrackBar1";
    // Connect and Disconnect stand over the last slider and Key Fast, which
    // keep the rest of their places.
    QTest::newRow("Connect over the last slider") << QPoint(420, 205) << "Button3";
    // Connect covers columns 408 to 482 and rows 200 to 224, Key Fast columns 336 to 432 and rows
    // 208 to 224. (430, 220) lies in both and below the slider's last row, 212, so this row tests
    // the stacking of just these two.
    QTest::newRow("Connect over Key Fast") << QPoint(430, 220) << "Button3";
    QTest::newRow("Disconnect") << QPoint(541, 212) << "Button4";
    // Disconnect ends at column 578 while the slider runs on to 616, so at 600 the slider must
    // still take the mouse although the row is one they share. The next row does the same for the
    // part above Connect, whose top is at 200.
    QTest::newRow("last slider beside Disconnect") << QPoint(600, 205) << "TrackBar6";
    QTest::newRow("last slider above Connect") << QPoint(450, 190) << "TrackBar6";
    QTest::newRow("Key Fast's box") << QPoint(341, 216) << "CheckBox3";
    QTest::newRow("log's frame") << QPoint(400, 245) << "GroupBox1";
    QTest::newRow("log") << QPoint(470, 320) << "Memo1";
    // The status bar runs under the face.
    QTest::newRow("port's state") << QPoint(20, 394) << "PortStatus";
    QTest::newRow("health line") << QPoint(200, 394) << "LinkHealth";
    QTest::newRow("port field") << QPoint(560, 394) << "PortBox";
}

void Form1Test::clicksReachTheControlUnderThem() {
    QFETCH(QPoint, at);
    QFETCH(QString, control);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form, 30000));
    // The widget a mouse event at that point goes to, or the control it is part of.
    QWidget* w = form.childAt(at);
    // childAt returns the deepest widget, which can be an inner part such as the log's viewport or
    // the port field's line edit, so the search climbs until a name matches. Past the window the
    // parent is null, the loop ends, and the check below fails with the name of the widget that
    // was hit.
    while (w != nullptr && w->objectName() != control)
        w = w->parentWidget();
    QVERIFY2(w != nullptr, qPrintable(QStringLiteral("%1 takes the mouse there")
                                          .arg(form.childAt(at) ? form.childAt(at)->objectName()
                                                                : QStringLiteral("the window"))));
}

void Form1Test::aClickOnKeyFastBesideConnectChecksIt() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form, 30000));
    // Through the window, as a user's click comes, where Connect's panel
    // lies over Key Fast's.
    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, QPoint(341, 216));
    // The form's own answer and the box's state are both checked, so a box that toggles without
    // the form knowing, or the reverse, fails.
    QVERIFY(form.KeyFastChecked());
    QVERIFY(Controls(form).CheckBox3->isChecked());
}

void Form1Test::everyControlSaysWhatItDoesAndItsKey() {
    TForm1 form;
    struct Control {
        QWidget* widget;
        // An empty key still goes through the contains() check below, since every string contains
        // the empty one; for those rows only the presence of a tip is tested.
        const char* key; // "" when it has none
    };
    const Control controls[] = {
        {Controls(form).Image3, "key F1"},
        {Controls(form).Image5, "Enter or Space"},
        {Controls(form).Image6, "key F2"},
        {Controls(form).Button5, "Right arrow"},
        {Controls(form).Button6, "Left arrow"},
        {Controls(form).Button3, "Alt+C"},
        {Controls(form).Button4, "Alt+D"},
        {Controls(form).Button1, ""},
        {Controls(form).Button2, ""},
        {Controls(form).CheckBox3, ""},
        {Controls(form).Shape1, ""},
        {Controls(form).Image1, ""},
        {Controls(form).Memo1, ""},
        {Controls(form).PortBox, ""},
    };
    for (const Control& c : controls) {
        const QString tip = c.widget->toolTip();
        QVERIFY2(!tip.isEmpty(), qPrintable(c.widget->metaObject()->className()));
        QVERIFY2(tip.contains(QLatin1String(c.key)), qPrintable(tip));
    }
    // Each slider names its range.
    const QSlider* sliders[] = {Controls(form).TrackBar1, Controls(form).TrackBar2, Controls(form).TrackBar3,
                                Controls(form).TrackBar4, Controls(form).TrackBar5, Controls(form).TrackBar6};
    for (int i = 0; i < 6; ++i) {
        // Built from the same table as the form's ranges, so the tip has to follow a changed
        // range. For pitch, -90 to 90, the tip must contain "-90..90".
        const QString range = QStringLiteral("%1..%2").arg(SliderRanges[i].min).arg(SliderRanges[i].max);
        QVERIFY2(sliders[i]->toolTip().contains(range), qPrintable(sliders[i]->toolTip()));
    }
}

void Form1Test::faceHelpTellsTheKeysTheLampAndOff() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form, 30000));
    // A spot on the bare face: below the lamp, which ends at row 40, and above the LCD panel,
    // which starts at 94.
    const QPoint onFace(150, 60);
    QContextMenuEvent request(QContextMenuEvent::Mouse, onFace, form.mapToGlobal(onFace));
    // sendEvent returns when the handler does, so the menu has to be opened without a loop of its
    // own and stay a child of the form. A menu run with exec() would hold the test here until
    // someone closed it.
    QCoreApplication::sendEvent(&form, &request);
    QMenu* menu = form.findChild<QMenu*>();
    QVERIFY(menu != nullptr);
    QAction* help = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == QStringLiteral("Help")) help = a;
    QVERIFY(help != nullptr);
    help->trigger();
    QMessageBox* box = nullptr;
    // The assignment sits inside the condition so that the search is repeated on each try; the box
    // may appear only some time after trigger() has returned. When the wait succeeds, box points
    // to the visible one.
    QTRY_VERIFY_WITH_TIMEOUT((box = form.findChild<QMessageBox*>()) != nullptr && box->isVisible(), 30000);
    for (const char* words : {"F1", "F2", "Enter", "Space", "arrows", "wheel", "lamp is red",
                              "range exceeded", "OFF", "keeps its last picture"})
        QVERIFY2(box->text().contains(QLatin1String(words)), words);
    box->close();
}

void Form1Test::windowIsFixedAndCaptioned() {
    TForm1 form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Lumorial ZEPH"));
    QCOMPARE(form.size(), QSize(621, 404));
    // Equal limits are what keep the user from resizing the window; the missing maximize button
    // alone would not.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
    // Before the first ON the lamp is full red. Once the instrument runs it is the dark (128, 0,
    // 0), as lampFollowsRangeIndication checks.
    QCOMPARE(Controls(form).Shape1->BrushColor(), QColor(Qt::red));
    QVERIFY(!Controls(form).CheckBox3->isChecked());
    QVERIFY(Controls(form).Memo1->toPlainText().isEmpty());
    QVERIFY(!form.PortConnected());
    for (QLabel* value : {Controls(form).Label3, Controls(form).Label4, Controls(form).Label6,
                          Controls(form).Label8, Controls(form).Label10, Controls(form).Label12})
        QCOMPARE(value->text(), QStringLiteral("0"));
    QCOMPARE(Controls(form).Label2->text(), QStringLiteral("Heading:"));
    QCOMPARE(Controls(form).Label11->text(), QStringLiteral("G-Force"));
    QCOMPARE(Controls(form).Label3->pos(), QPoint(384, 16));
    QCOMPARE(Controls(form).Label4->pos(), QPoint(376, 48));
    // The LCD's clear pixels and the panel share one colour.
    QCOMPARE(Controls(form).Panel1->palette().color(QPalette::Window), QColor::fromRgb(LcdClearRgb));
}

void Form1Test::faceShowsItsPictureOnceBuilt() {
    // Drawn aside while the window is built, it is there, whole, when the
    // constructor returns: the first paint shows it.
    TForm1 form;
    // Neither show() nor an event loop runs before this, so a picture delivered by a queued event
    // or a timer would not be there yet and the comparison would fail. Both sides are brought to
    // one format, without which equal pixels would still compare as different.
    QCOMPARE(Grab(Controls(form).Image2), DrawFacePicture().convertToFormat(QImage::Format_RGB32));
}

void Form1Test::captionsAndValuesStandApart_data() {
    QTest::addColumn<int>("pair");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QPoint>("captionAt");
    QTest::addColumn<QPoint>("valueAt");
    // The value taking the most room in its range, not the largest: for pitch it is -90, whose
    // minus sign makes it wider than 90.
    QTest::addColumn<int>("widest");
    QTest::newRow("heading") << 0 << "Heading:" << QPoint(336, 16) << QPoint(384, 16) << 359;
    QTest::newRow("pitch") << 1 << "Pitch:" << QPoint(336, 48) << QPoint(376, 48) << -90;
    QTest::newRow("roll") << 2 << "Roll:" << QPoint(336, 80) << QPoint(376, 80) << -180;
    QTest::newRow("slip") << 3 << "Slip:" << QPoint(336, 112) << QPoint(376, 112) << -50;
    QTest::newRow("turn") << 4 << "Turn:" << QPoint(336, 144) << QPoint(376, 144) << -180;
    QTest::newRow("g") << 5 << "G-Force" << QPoint(336, 176) << QPoint(384, 176) << 65535;
}

void Form1Test::captionsAndValuesStandApart() {
    QFETCH(int, pair);
    QFETCH(QString, caption);
    QFETCH(QPoint, captionAt);
    QFETCH(QPoint, valueAt);
    QFETCH(int, widest);
    TForm1 form;
    // The label numbers do not follow the rows: heading's caption is Label2 and pitch's is Label1.
    // Both arrays are in the order of the pair column, and an entry out of place would compare the
    // wrong two labels.
    QLabel* captions[6] = {Controls(form).Label2, Controls(form).Label1, Controls(form).Label5,
                           Controls(form).Label7, Controls(form).Label9, Controls(form).Label11};
    QLabel* values[6] = {Controls(form).Label3, Controls(form).Label4,  Controls(form).Label6,
                         Controls(form).Label8, Controls(form).Label10, Controls(form).Label12};
    QCOMPARE(captions[pair]->text(), caption);
    QCOMPARE(captions[pair]->pos(), captionAt);
    QCOMPARE(values[pair]->pos(), valueAt);
    // The caption's ink ends a few pixels before its value starts ("Heading: 0",
    // not "Heading:0"), and the widest value stays clear of the slider.
    const QFontMetrics metrics(captions[pair]->font());
    QVERIFY2(
        captionAt.x() + metrics.horizontalAdvance(caption) + 2 <= valueAt.x(),
        qPrintable(QStringLiteral("%1 is %2 px wide").arg(caption).arg(metrics.horizontalAdvance(caption))));
    // 416 is the left edge of the sliders. The g value starts at 384, so "65535" may be at most 32
    // pixels wide; with the caption check, "Heading:" may be at most 46, since 336 + 46 + 2 is
    // 384.
    QVERIFY(valueAt.x() + metrics.horizontalAdvance(QString::number(widest)) <= 416);
}

void Form1Test::slidersSetLabelsAndInputs_data() {
    QTest::addColumn<int>("slider");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::newRow("heading") << 0 << 0 << 359;
    QTest::newRow("pitch") << 1 << -90 << 90;
    QTest::newRow("roll") << 2 << -180 << 180;
    QTest::newRow("slip") << 3 << -50 << 50;
    QTest::newRow("turn") << 4 << -180 << 180;
    QTest::newRow("g") << 5 << 0 << 65535;
}

void Form1Test::slidersSetLabelsAndInputs() {
    QFETCH(int, slider);
    QFETCH(int, min);
    QFETCH(int, max);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form, 30000));
    QSlider* sliders[6] = {Controls(form).TrackBar1, Controls(form).TrackBar2, Controls(form).TrackBar3,
                           Controls(form).TrackBar4, Controls(form).TrackBar5, Controls(form).TrackBar6};
    QLabel* labels[6] = {Controls(form).Label3, Controls(form).Label4,  Controls(form).Label6,
                         Controls(form).Label8, Controls(form).Label10, Controls(form).Label12};
    // In the same order as the sliders and labels above. These are the instrument's globals, so
    // the test follows a slider's move all the way to what the instrument reads.
    i32* inputs[6] = {&SimHeading, &SimPitch, &SimBank, &SimSlip, &SimTurn, &SimGForce};
    QSlider* s = sliders[slider];
    QCOMPARE(s->minimum(), min);
    QCOMPARE(s->maximum(), max);
    // Zero is inside all six ranges but is not the minimum of four of them, so the start value has
    // to be set or kept and does not follow from the range.
    QCOMPARE(s->value(), 0);
    QCOMPARE(s->orientation(), Qt::Horizontal);
    QCOMPARE(s->singleStep(), 1);
    QCOMPARE(s->tickPosition(), QSlider::NoTicks);
    // To either end, as a drag to the end of the groove would.
    s->triggerAction(QAbstractSlider::SliderToMinimum);
    // For heading and g the minimum is the starting 0, so the action changes no value. There the
    // label and the input must have agreed with the slider from the start.
    QCOMPARE(labels[slider]->text(), QString::number(min));
    QCOMPARE(*inputs[slider], min);
    s->triggerAction(QAbstractSlider::SliderToMaximum);
    QCOMPARE(labels[slider]->text(), QString::number(max));
    QCOMPARE(*inputs[slider], max);
    // One step back from the end, 359 to 358 for heading, shows that small moves are passed on too
    // and that the value is not stuck at the limit.
    s->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(*inputs[slider], max - 1);
    QCOMPARE(labels[slider]->text(), QString::number(max - 1));
    // The label is wide enough for its text ("-90" is not cut to "-9").
    QVERIFY(labels[slider]->width() >=
            labels[slider]->fontMetrics().horizontalAdvance(labels[slider]->text()));
}

void Form1Test::turnSliderMarksTurnRateData() {
    TForm1 form;
    // Set by hand so that the first check means something: moving the roll slider must leave it at
    // 0, and only the turn slider may change it to 2. Both new values differ from the sliders'
    // starting 0, as a slider signals nothing when its value stays the same.
    AttitudeFormat = 0;
    Controls(form).TrackBar3->setValue(30);
    QCOMPARE(AttitudeFormat, u8(0));
    Controls(form).TrackBar5->setValue(-12);
    QCOMPARE(AttitudeFormat, u8(2));
    QCOMPARE(SimTurn, -12);
}

void Form1Test::faceKeysStoreOneEvent_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("event");
    QTest::newRow("F1") << "Image3" << int(EvF1);
    QTest::newRow("push") << "Image5" << int(EvPush);
    QTest::newRow("F2") << "Image6" << int(EvF2);
    QTest::newRow("clockwise") << "Button5" << int(EvKnobRight);
    QTest::newRow("anticlockwise") << "Button6" << int(EvKnobLeft);
}

void Form1Test::faceKeysStoreOneEvent() {
    QFETCH(QString, key);
    QFETCH(int, event);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form, 30000));
    const QMap<QString, QWidget*> keys{{"Image3", Controls(form).Image3},
                                       {"Image5", Controls(form).Image5},
                                       {"Image6", Controls(form).Image6},
                                       {"Button5", Controls(form).Button5},
                                       {"Button6", Controls(form).Button6}};
    QWidget* w = keys.value(key);
    // The unit is off in this test, so nothing consumes the event and PendingEvent can be read at
    // leisure after the click.
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    QCOMPARE(int(PendingEvent), event);
    // A second click before the instrument has looked is lost.
    QWidget* other = key == "Image5" ? Controls(form).Image3 : Controls(form).Image5;
    // The second key always differs from the first. With the same key an overwritten event would
    // look just like a kept one.
    QTest::mouseClick(other, Qt::LeftButton, {}, other->rect().center());
    QCOMPARE(int(PendingEvent), event);
}

void Form1Test::keyboardAndWheelDriveTheKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("event");
    QTest::newRow("F1") << int(Qt::Key_F1) << int(EvF1);
    QTest::newRow("F2") << int(Qt::Key_F2) << int(EvF2);
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(EvPush);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(EvPush);
    QTest::newRow("Space") << int(Qt::Key_Space) << int(EvPush);
    QTest::newRow("Right") << int(Qt::Key_Right) << int(EvKnobRight);
    QTest::newRow("Left") << int(Qt::Key_Left) << int(EvKnobLeft);
    // Qt's key codes are positive, so the negative numbers can mark the wheel rows: -1 for a turn
    // up, -2 for a turn down.
    QTest::newRow("wheel up") << -1 << int(EvKnobRight);
    QTest::newRow("wheel down") << -2 << int(EvKnobLeft);
}

void Form1Test::keyboardAndWheelDriveTheKeys() {
    QFETCH(int, key);
    QFETCH(int, event);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form, 30000));
    form.activateWindow();
    if (key >= 0) {
        // The keys reach the instrument, except in the port field, where they
        // edit the name.
        // At start the window itself has the keyboard, not the port field.
        QVERIFY(QTest::qWaitForWindowActive(&form, 30000));
        // The later key presses go to whatever widget has the focus, as a user's would, and this
        // is known only once the window is active; hence the wait before it.
        QCOMPARE(QApplication::focusWidget(), &form);
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key));
        QCOMPARE(int(PendingEvent), event);
        // PendingEvent holds one event and refuses a second while it is set. Left as it is, it
        // would make the next check pass even if the next key press did nothing.
        PendingEvent = EvNone;
        // Clicking a control of the link or a slider leaves it there.
        QTest::mouseClick(Controls(form).Button4, Qt::LeftButton);
        Controls(form).TrackBar1->setValue(5);
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key));
        QCOMPARE(int(PendingEvent), event);
        PendingEvent = EvNone;
        // After typing in the port field, a click on the face gives it back.
        Controls(form).PortBox->lineEdit()->setFocus();
        // Left is used because it means something to both: in the field it moves the cursor, on
        // the form it turns the knob. An event stored here would show that the form had taken a
        // key meant for the text.
        QTest::keyClick(Controls(form).PortBox->lineEdit(), Qt::Key_Left);
        QCOMPARE(int(PendingEvent), int(EvNone));
        // This click is there to move the focus, but it also presses F1 and stores that key's
        // event, so the slot is emptied again before the key under test is sent.
        QTest::mouseClick(Controls(form).Image3, Qt::LeftButton);
        PendingEvent = EvNone;
        QCOMPARE(QApplication::focusWidget(), &form);
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key));
        QCOMPARE(int(PendingEvent), event);
        return;
    }
    // The wheel turns the knob over the face (here over the LCD), not elsewhere.
    const QPoint overLcd = Controls(form).Image1->rect().center();
    // 120 is one notch of an ordinary mouse wheel in Qt's units, positive when turned away from
    // the user. One notch has to give one knob event.
    const int delta = key == -1 ? 120 : -120;
    QWheelEvent wheel(overLcd, Controls(form).Image1->mapToGlobal(overLcd), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Controls(form).Image1, &wheel);
    QCOMPARE(int(PendingEvent), event);
    PendingEvent = EvNone;
    // A position in the form's coordinates, about (472, 312), sent to the form itself. The handler
    // can tell it from a turn over the face only by where it is, so this covers the position
    // check.
    const QPoint overLog = Controls(form).GroupBox1->geometry().center();
    QWheelEvent away(overLog, form.mapToGlobal(overLog), QPoint(), QPoint(0, delta), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&form, &away);
    QCOMPARE(int(PendingEvent), int(EvNone));
}

void Form1Test::presentShowsFrameBufferAtTwiceItsSize() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form, 30000));
    // Blank before the first ON: the LCD merges with the panel.
    const QImage blank = Grab(Controls(form).Panel1);
    QCOMPARE(blank.pixel(100, 60), 0xFF000000u | LcdClearRgb);
    // A pattern with pixels at the corners and on band edges.
    LcdClear();
    // Sets every third column, with the row wrapping at 64: column 63 is on row 63 and column 66
    // on row 2. Column 113, the last, is not a multiple of three, so its corner pixel is set
    // separately below.
    for (int x = 0; x < LcdWidth; x += 3)
        LcdPixel(static_cast<u8>(x), static_cast<u8>(x % 64), PixelSet);
    LcdPixel(113, 63, PixelSet);
    LcdPixel(0, 0, PixelSet);
    // Drawing changes only the frame buffer. The window takes the picture over when a frame is
    // presented, so without this call the grab would still show the blank LCD.
    Host->PresentFrame();
    const QImage shown = Grab(Controls(form).Image1);
    QCOMPARE(shown.copy(0, 0, LcdImageWidth, LcdImageHeight), ExpectedLcd());
    QCOMPARE(shown.pixel(0, 0), 0xFF000000u | LcdDarkRgb);
    // Each LCD pixel becomes a 2 x 2 block: (113, 63) fills columns 226 and 227 and rows 126 and
    // 127, so this is the outermost corner of the whole picture.
    QCOMPARE(shown.pixel(227, 127), 0xFF000000u | LcdDarkRgb);
    // Beyond 228 x 128 nothing is painted: the panel shows through.
    for (int y = 0; y < 131; ++y)
        QCOMPARE(shown.pixel(228, y), 0xFF000000u | LcdClearRgb);
    for (int x = 0; x < 229; ++x)
        QCOMPARE(shown.pixel(x, 130), 0xFF000000u | LcdClearRgb);
}

void Form1Test::powerOnPlaysSplashThenShowsMainDisplay() {
    HostOptions fast;
    // One millisecond a frame keeps the splash and the frame loop short. The tests below that
    // switch the unit on do the same.
    fast.frameMs = 1;
    TForm1 form(fast);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form, 30000));
    int splashChecks = 0, splashMismatches = 0, splashDark = 0, mainDark = 0;
    bool checked = false, lcdMatches = false;
    test::Poller poll([&] {
        if (PowerOnDepth > 0 && CurrentPage == nullptr) {
            ++splashChecks;
            // Mismatches are counted, not checked on the spot, so that the poller goes on and the
            // unit still gets its OFF; a single bad splash frame then fails the test after the
            // click.
            splashMismatches += !LcdShowsFrameBuffer(form);
            splashDark = qMax(splashDark, DarkPixels(Grab(Controls(form).Image1)));
        }
        if (Running() && !checked) {
            // Set before anything else so that the branch runs once. The poller can fire again
            // before OFF has ended the loops, and a second pass would overwrite the results.
            checked = true;
            lcdMatches = LcdShowsFrameBuffer(form);
            mainDark = DarkPixels(Grab(Controls(form).Image1));
            Controls(form).Button2->click();
        }
    });
    QTimer::singleShot(20000, [] { RequestClose(); }); // a safety net, not a timing check
    // Blocks until the poller has pressed OFF or the safety net has asked for a close. Everything
    // after it sees the unit switched off.
    QTest::mouseClick(Controls(form).Button1, Qt::LeftButton);
    poll.Stop();
    QVERIFY(splashChecks > 0);
    QCOMPARE(splashMismatches, 0);
    QVERIFY(splashDark > 100); // the maker's name and the product name
    QVERIFY(checked);
    QVERIFY(lcdMatches);
    QVERIFY(mainDark > 100); // the attitude display's horizon
    // Still zero means that OFF ended the loops and the safety net did not, so the results above
    // come from a full run.
    QCOMPARE(CloseRequested, u8(0));
    QCOMPARE(PowerOnDepth, u8(0));
    // The LCD keeps its last frame after OFF.
    QVERIFY(LcdShowsFrameBuffer(form));
}

void Form1Test::unchangedFramesAreNotRepainted() {
    HostOptions fast;
    fast.frameMs = 1;
    TForm1 form(fast);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Works in three stages, told apart by stillFrom and moved: take both counts when the main
    // display is first seen, let 20 more frames pass and bank the horizon, then wait for the
    // picture to be filled again and press OFF. If the first count was 50, the horizon moves at
    // frame 70 or soon after.
    qint64 stillFrom = -1, filledWhenStill = -1, filledAfterMove = -1;
    bool moved = false, lcdMatches = false;
    test::Poller poll([&] {
        if (!Running()) return;
        if (stillFrom < 0) {
            stillFrom = form.FramesPresented();
            filledWhenStill = form.PicturesFilled();
        } else if (!moved && form.FramesPresented() >= stillFrom + 20) {
            moved = true;
            filledAfterMove = form.PicturesFilled();
            Controls(form).TrackBar3->setValue(30); // bank the horizon
        } else if (moved && form.PicturesFilled() > filledAfterMove) {
            // Reached only when a fill follows the move. This is the other half of the test: a
            // form that never filled its picture again would meet the limit for still frames but
            // would not get here before the safety net.
            lcdMatches = LcdShowsFrameBuffer(form);
            Controls(form).Button2->click();
        }
    });
    QTimer::singleShot(20000, [] { RequestClose(); }); // a safety net, not a timing check
    Controls(form).Button1->click();
    poll.Stop();
    QVERIFY(moved);
    // Twenty frames of a still screen: the picture was filled at most once
    // more (the frame being drawn when the main display was first seen).
    QVERIFY(filledAfterMove - filledWhenStill <= 1);
    QVERIFY(lcdMatches);
    QCOMPARE(CloseRequested, u8(0));
}

void Form1Test::lampFollowsRangeIndication() {
    HostOptions fast;
    fast.frameMs = 1;
    TForm1 form(fast);
    // Each poll handles one step and returns early while its condition does not hold yet, so the
    // steps wait for the instrument without blocking it. The window is not shown, as the colours
    // are read from the lamp and not from pixels.
    int step = 0;
    QColor normal, raised, after;
    test::Poller poll([&] {
        if (!Running()) return;
        switch (step) {
        case 0:
            normal = Controls(form).Shape1->BrushColor();
            AttitudeFlags = 2; // the attitude sensor reports its range exceeded
            ++step;
            break;
        case 1:
            if (RangeExceededTicks == 0) return;
            raised = Controls(form).Shape1->BrushColor();
            // The report is withdrawn once the lamp has been read. While it stands, the indication
            // could be raised again and the wait for zero in the next step might not end.
            AttitudeFlags = 0;
            ++step;
            break;
        case 2:
            // The timer counts the indication down; the lamp follows.
            if (RangeExceededTicks != 0) return;
            after = Controls(form).Shape1->BrushColor();
            if (after != QColor(128, 0, 0)) return; // the next frame colours it
            ++step;
            Controls(form).Button2->click();
            break;
        }
    });
    QTimer::singleShot(30000, [] { RequestClose(); });
    Controls(form).Button1->click();
    // Step 3 is reached only when all three colours were read. Checked first, it separates a run
    // cut short by the safety net from one with a wrong colour.
    QCOMPARE(step, 3);
    QCOMPARE(normal, QColor(128, 0, 0));
    QCOMPARE(raised, QColor(255, 0, 0));
    QCOMPARE(after, QColor(128, 0, 0));
}

void Form1Test::keyFastSetsTheVariationStep() {
    HostOptions fast;
    fast.frameMs = 1;
    TForm1 form(fast);
    int step = 0;
    test::Poller poll([&] {
        if (!Running()) return;
        // Each step waits for the value left by the previous click before clicking again, so the
        // order seen must be 1, 10, 1. A click without effect leaves step where it is and the
        // final comparison fails.
        if (step == 0 && VariationStep == 1) {
            Controls(form).CheckBox3->click();
            ++step;
        } else if (step == 1 && VariationStep == 10) {
            Controls(form).CheckBox3->click();
            ++step;
        } else if (step == 2 && VariationStep == 1) {
            ++step;
            Controls(form).Button2->click();
        }
    });
    QTimer::singleShot(20000, [] { RequestClose(); });
    Controls(form).Button1->click();
    QCOMPARE(step, 3);
}

void Form1Test::timerTicksFromProgramStart() {
    TForm1 form;
    QVERIFY(Controls(form).Timer1->isActive());
    QCOMPARE(Controls(form).Timer1->interval(), 100);
    // No ON is pressed here, so the ticks can come only from the form's timer: three at 100 ms
    // take about 0.3 s, and the long limit is for a slow machine.
    QTRY_VERIFY_WITH_TIMEOUT(CommandTicks >= 3, 30000);
}

void Form1Test::logIsBoundedAndFlushedPerFrame() {
    TForm1 form;
    // More lines than the log keeps: with the one below, 6001 are appended and the oldest 1001
    // must go. The check of the last line shows that it is the old end that is cut.
    for (int i = 0; i < 6000; ++i)
        Host->AppendLog(qPrintable(QStringLiteral("0x%1").arg(i % 256, 2, 16)));
    Host->AppendLog("Pitch:-5");
    // Nothing reaches Memo1 line by line; the next frame brings all of it.
    QVERIFY(Controls(form).Memo1->toPlainText().isEmpty());
    Host->PresentFrame();
    QCOMPARE(Controls(form).Memo1->document()->blockCount(), 5000);
    QCOMPARE(Controls(form).Memo1->document()->lastBlock().text(), QStringLiteral("Pitch:-5"));
    // While off, the timer flushes.
    Host->AppendLog("0x82");
    // No frame is presented after this line was appended, so the wait has to run the event loop
    // for the timer to fire. The count below stays at 5000 because the new line pushes out the
    // oldest.
    QTRY_COMPARE_WITH_TIMEOUT(Controls(form).Memo1->document()->lastBlock().text(), QStringLiteral("0x82"),
                              30000);
    QCOMPARE(Controls(form).Memo1->document()->blockCount(), 5000);
}

void Form1Test::logsScrollBarRepaintsOnlyWhenItsHandleMoves() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QPlainTextEdit* log = Controls(form).Memo1;
    PaintCounter bar(log->verticalScrollBar());
    PaintCounter text(log->viewport());
    // Appends the lines in one go and returns once the text has been painted. The scroll bar's
    // queued check runs before that repaint, so bar.count is settled on return and can be compared
    // at once, without waiting for something not to happen.
    const auto add = [&](int lines) {
        const int shown = text.count;
        for (int i = 0; i < lines; ++i)
            log->appendPlainText(QStringLiteral("Pitch:%1").arg(i));
        // The new lines are on screen, and so is whatever else they moved.
        QTRY_VERIFY_WITH_TIMEOUT(text.count > shown, 30000);
    };
    // Two lines fit without scrolling. They get the first paint of the log out of the way, so the
    // counts that follow start from a settled picture.
    add(2);
    // More lines than the log shows: the handle shrinks and moves down.
    int painted = bar.count;
    add(40);
    QVERIFY(bar.count > painted);
    // Once the handle is at its least length at the bottom, more lines move
    // the text but leave the scroll bar's picture as it was.
    add(3000);
    // All the lines added here come to 3062, under the log's limit of 5000, so none is dropped.
    // Range and value grow together: the handle's rectangle stays put, the bar stays at its
    // maximum and off its minimum, and these are the things SteadyScrollBar compares.
    painted = bar.count;
    add(10);
    add(10);
    QCOMPARE(bar.count, painted);
    // Scrolled up by a page, the handle moves and is painted again.
    log->verticalScrollBar()->setValue(log->verticalScrollBar()->maximum() / 2);
    QTRY_VERIFY_WITH_TIMEOUT(bar.count > painted, 30000);
}

void Form1Test::saveLogAndPicture() {
    TForm1 form;
    QTemporaryDir dir;
    // Neither a frame nor the timer runs before the save, so these lines have not reached Memo1.
    // The file must hold them all the same, each ended by a newline.
    Host->AppendLog("0xE5");
    Host->AppendLog("Bank:12");
    QString error;
    form.SaveLogTo(dir.filePath("log.txt"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QFile log(dir.filePath("log.txt"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(log.readAll(), QByteArray("0xE5\nBank:12\n"));
    // The folder does not exist, so the file cannot be created. The failure has to come back
    // through the same error string, which was empty after the first save.
    form.SaveLogTo(dir.filePath("missing/folder/log.txt"), &error);
    QVERIFY(!error.isEmpty());

    LcdClear();
    LcdPixel(10, 20, PixelSet);
    Host->PresentFrame();
    QVERIFY(form.SaveLcdPictureTo(dir.filePath("lcd.png")));
    const QImage saved(dir.filePath("lcd.png"));
    QCOMPARE(saved.size(), QSize(228, 128));
    // LCD pixel (10, 20) covers columns 20 and 21 and rows 40 and 41. (21, 41) is the last dark
    // point of the block and (22, 41) the first clear one beside it, so a shift or a wrong scale
    // would show.
    QCOMPARE(saved.pixel(21, 41), 0xFF000000u | LcdDarkRgb);
    QCOMPARE(saved.pixel(22, 41), 0xFF000000u | LcdClearRgb);
}

void Form1Test::closeEndsRunningLoops_data() {
    QTest::addColumn<QString>("moment");
    QTest::newRow("splash") << "splash";
    QTest::newRow("running") << "running";
    QTest::newRow("nested power-on") << "nested";
    QTest::newRow("command exchange") << "exchange";
}

void Form1Test::closeEndsRunningLoops() {
    QFETCH(QString, moment);
    HostOptions fast;
    fast.frameMs = 1;
    // Made on the heap and watched by a QPointer, so the test can tell a form that was merely
    // hidden by the close from one that deleted itself, and can choose when to delete it.
    auto* form = new TForm1(fast);
    QPointer<TForm1> alive(form);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form, 30000));
    bool closed = false, nested = false, exchanging = false, inExchange = false, exchangeEnded = false;
    u8 depthAtClose = 0;
    test::Poller poll([&] {
        // The poller goes on while the loops unwind; without this it would try to close a second
        // time and overwrite depthAtClose.
        if (closed) return;
        if (moment == "nested" && Running() && !nested) {
            nested = true;
            // ON again, from inside the running loop (from its own timer: a
            // timer's handler is not entered again while it runs).
            QTimer::singleShot(0, Controls(*form).Button1, &QPushButton::click);
            return;
        }
        if (moment == "exchange" && Running() && !exchanging) {
            exchanging = true;
            // A page waiting for a sensor's answer that never comes.
            QTimer::singleShot(0, [&] {
                inExchange = true;
                // Blocks inside the timer's handler, on top of the running frame loop, so two
                // loops have to end. The locals captured by reference are still there, since the
                // ON click below does not return before both have.
                CommandHandshake(CmdBumpFactor, 0, 1, AckReceived);
                exchangeEnded = true;
            });
            return;
        }
        // The moment to close at. For the splash the page is still null, for the nested case the
        // second ON must have raised the depth to 2, and for the exchange two command ticks show
        // that the handshake is really waiting.
        const bool now = moment == "splash"    ? PowerOnDepth == 1 && CurrentPage == nullptr
                         : moment == "running" ? Running()
                         : moment == "nested"  ? nested && PowerOnDepth == 2
                                               : inExchange && CommandTicks >= 2 && !exchangeEnded;
        if (!now) return;
        closed = true;
        depthAtClose = PowerOnDepth;
        // The window stays alive and visible until the loops have unwound.
        QVERIFY(!form->close());
        QVERIFY(form->isVisible());
    });
    test::SafetyNet net(20000);
    // Returns only when the loops, nested ones included, have ended. The checks below therefore
    // look at the state after the unwinding.
    QTest::mouseClick(Controls(*form).Button1, Qt::LeftButton);
    poll.Stop();
    QVERIFY(closed);
    QVERIFY2(!net.Fired(), "closing the window did not end the loops");
    // Both stay false for the other three moments. For the exchange both must be true, which means
    // that the handshake returned instead of being left waiting.
    QCOMPARE(exchangeEnded, inExchange);
    QCOMPARE(inExchange, moment == "exchange");
    QCOMPARE(depthAtClose, u8(moment == "nested" ? 2 : 1));
    QCOMPARE(PowerOnDepth, u8(0));
    QVERIFY(alive);
    // The refused close is made good later through the event loop, so the window may still be
    // visible for a moment after the click has returned.
    QTRY_VERIFY_WITH_TIMEOUT(!form->isVisible(), 30000);
    // And no new power-on starts once closing.
    form->Button1Click();
    QCOMPARE(PowerOnDepth, u8(0));
    delete form;
}

// Hundreds of ON presses while the unit is on (an 8-bit nesting count once
// wrapped to 0 after 256, and the window then closed over running loops):
// the nesting stays bounded and a close still unwinds everything.
void Form1Test::manyOnPressesThenCloseEndsEveryLoop() {
    HostOptions fast;
    fast.frameMs = 1;
    auto* form = new TForm1(fast);
    QPointer<TForm1> alive(form);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form, 30000));
    const int wanted = 300;
    int presses = 0, depthSeen = 0;
    bool closed = false;
    test::Poller poll([&] {
        // Taken on every poll, before any return, so the deepest nesting is seen also while the
        // loops unwind after the close.
        depthSeen = qMax(depthSeen, int(PowerOnDepth));
        if (closed) return;
        if (presses < wanted) {
            // One press a poll, counted when it is queued, so each later one finds the loops left
            // by those before it. At 300 the presses go past what an 8-bit count can hold.
            ++presses;
            // From a timer of its own, so the poller goes on while it nests.
            QTimer::singleShot(0, Controls(*form).Button1, &QPushButton::click);
            return;
        }
        closed = true;
        QVERIFY(!form->close()); // loops are running: the window waits for them
    });
    test::SafetyNet net(60000);
    QTest::mouseClick(Controls(*form).Button1, Qt::LeftButton);
    poll.Stop();
    QVERIFY(closed);
    QVERIFY2(!net.Fired(), "closing the window did not end the loops");
    QCOMPARE(presses, wanted);
    // Equality checks both sides: the depth does reach its limit, so the presses really nest, and
    // further presses do not take it beyond.
    QCOMPARE(depthSeen, int(MaxPowerOnDepth));
    QCOMPARE(PowerOnDepth, u8(0));
    QVERIFY(alive);
    QTRY_VERIFY_WITH_TIMEOUT(!form->isVisible(), 30000);
    delete form;
}

// Supplies main() with a QApplication, which the widgets need. The class is declared in this
// source file, so its moc output has to be included below.
QTEST_MAIN(Form1Test)
#include "form1_test.moc"
