// A state the bench saved, opened in the window on Qt's offscreen platform:
// the same picture, the unit powered and going on, the sliders where the
// bench left them; and states that cannot be opened said in a message box,
// the running unit left exactly as it was.
#include <QtTest>
#include <QtWidgets>

#include "core/state.h"
#include "host/form1.h"
#include "host/tests/form_controls.h"
#include "host/tests/poller.h"
#include "host/tests/safety_net.h"
#include "hosting/saved_state.h"
#include "menus/main_display_page.h"
#include "menus/menu.h"
#include "unit/run_loop.h"

using namespace zeph;
using namespace zeph::host;

namespace {

// The main menu, reached with the heading at 270 and the pitch at 12; the
// state saved there, and the picture as the bench draws it.
const char MenuScript[] = "on\nwait 80\nslider heading 270\nslider pitch 12\npush\nwait 2\n"
                          "expect CurrentPage MainMenuPage\nsave lcd menu.png\nsave state menu.state\n";
// A state of a unit that is off.
const char OffScript[] = "slider roll 40\nsave state off.state\n";

bool RunBench(const QTemporaryDir& dir, const char* script) {
    QFile file(dir.filePath(QStringLiteral("run.zb")));
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(script);
    file.close();
    QProcess bench;
    bench.setWorkingDirectory(dir.path());
    bench.start(QStringLiteral(ZEPH_BENCH_PROGRAM), {QStringLiteral("run.zb")});
    return bench.waitForFinished(120000) && bench.exitCode() == 0;
}

QImage Lcd(TForm1& form) {
    return Controls(form).Image1->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(0, 0, 228, 128);
}

QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& text) {
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(text);
    return file.fileName();
}

// The message box the window put up, its text; the box closed.
QString TakeMessage() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (box == nullptr || !box->isVisible()) continue;
        const QString text = box->text();
        box->close();
        return text;
    }
    return {};
}

} // namespace

class OpenStateTest : public QObject {
    Q_OBJECT
  private slots:
    void init() { ResetAllState(); }

    void aStateTheBenchSavedShowsItsPictureAndGoesOn();
    void aStateOpenedWhileTheUnitRunsTakesItsPlace();
    void aStateThatCannotBeOpenedLeavesTheRunningUnitAsItWas();
};

void OpenStateTest::aStateTheBenchSavedShowsItsPictureAndGoesOn() {
    QTemporaryDir dir;
    QVERIFY(RunBench(dir, MenuScript));
    const QImage benchPicture =
        QImage(dir.filePath(QStringLiteral("menu.png"))).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(benchPicture.size(), QSize(228, 128));
    HostOptions fast;
    fast.frameMs = 1;
    TForm1 form(fast);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form, 30000));
    QVERIFY(Lcd(form) != benchPicture);
    // The first look comes with the first events the resumed unit
    // processes, the rest of its saved frame's, before it draws another.
    const qint64 framesBefore = form.FramesPresented();
    bool looked = false, sameAtOpen = false, onTheMenu = false;
    QMetaObject::invokeMethod(
        &form,
        [&] {
            looked = PowerOnDepth == 1 && form.FramesPresented() == framesBefore;
            sameAtOpen = Lcd(form) == benchPicture;
            onTheMenu = CurrentPage == MainMenuPage;
        },
        Qt::QueuedConnection);
    // Then the unit goes on from there: frames come, and the menu stays.
    bool sameLater = false;
    test::Poller poll([&] {
        if (PowerOnDepth == 0 || form.FramesPresented() < framesBefore + 5) return;
        sameLater = Lcd(form) == benchPicture && CurrentPage == MainMenuPage;
        Controls(form).Button2->click();
    });
    const test::SafetyNet net(30000);
    QVERIFY(form.OpenState(dir.filePath(QStringLiteral("menu.state"))));
    poll.Stop();
    QVERIFY(!net.Fired());
    QVERIFY(looked);
    QVERIFY(sameAtOpen);
    QVERIFY(onTheMenu);
    QVERIFY(sameLater);
    QCOMPARE(PowerOnDepth, u8(0));
    // The sliders stand where the bench left them.
    QCOMPARE(Controls(form).TrackBar1->value(), 270);
    QCOMPARE(Controls(form).TrackBar2->value(), 12);
}

void OpenStateTest::aStateOpenedWhileTheUnitRunsTakesItsPlace() {
    QTemporaryDir dir;
    QVERIFY(RunBench(dir, MenuScript));
    const QImage benchPicture =
        QImage(dir.filePath(QStringLiteral("menu.png"))).convertToFormat(QImage::Format_RGB32);
    HostOptions fast;
    fast.frameMs = 1;
    TForm1 form(fast);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form, 30000));
    bool opened = false, returned = false, sameLater = false;
    qint64 framesAtOpen = 0;
    test::Poller poll([&] {
        if (PowerOnDepth == 0) return;
        if (!opened) {
            // On the main display, at the end of a frame: the state's unit
            // takes this one's place and the call comes back at once.
            if (CurrentPage != MainDisplayPage) return;
            opened = true;
            returned = form.OpenState(dir.filePath(QStringLiteral("menu.state"))) && PowerOnDepth == 1;
            framesAtOpen = form.FramesPresented();
            return;
        }
        if (form.FramesPresented() < framesAtOpen + 5) return;
        sameLater = Lcd(form) == benchPicture && CurrentPage == MainMenuPage;
        Controls(form).Button2->click();
    });
    const test::SafetyNet net(30000);
    Controls(form).Button1->click();
    poll.Stop();
    QVERIFY(!net.Fired());
    QVERIFY(opened);
    QVERIFY(returned);
    QVERIFY(sameLater);
    QCOMPARE(Controls(form).TrackBar1->value(), 270);
}

void OpenStateTest::aStateThatCannotBeOpenedLeavesTheRunningUnitAsItWas() {
    QTemporaryDir dir;
    QVERIFY(RunBench(dir, MenuScript));
    QVERIFY(RunBench(dir, OffScript));
    QFile good(dir.filePath(QStringLiteral("menu.state")));
    QVERIFY(good.open(QIODevice::ReadOnly));
    const QByteArray text = good.readAll();
    QByteArray cut = text;
    cut.truncate(cut.lastIndexOf("end"));
    QString older = QString::fromUtf8(text);
    older.replace(
        QRegularExpression(QStringLiteral("^zeph [0-9][^\n]*$"), QRegularExpression::MultilineOption),
        QStringLiteral("zeph 0.0.1"));
    const struct {
        QString path;
        QString says;
    } bad[] = {
        {WriteFile(dir, "hello.state", "hello\n"), "not a saved state"},
        {WriteFile(dir, "cut.state", cut), "cut short"},
        {WriteFile(dir, "older.state", older.toUtf8()), "ZEPH 0.0.1"},
        {dir.filePath("missing.state"), "missing.state"},
        {dir.filePath("off.state"), "switch it off first"},
    };
    HostOptions fast;
    fast.frameMs = 1;
    TForm1 form(fast);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form, 30000));
    int tried = 0;
    QStringList wrong;
    test::Poller poll([&] {
        if (PowerOnDepth == 0 || CurrentPage == nullptr) return;
        for (const auto& b : bad) {
            hosting::UnitState before, after;
            hosting::TakeUnit(before);
            const QImage picture = Lcd(form);
            const bool opened = form.OpenState(b.path);
            hosting::TakeUnit(after);
            const QString message = TakeMessage();
            ++tried;
            if (opened || before.values != after.values || Lcd(form) != picture ||
                !message.contains(QFileInfo(b.path).fileName()) || !message.contains(b.says))
                wrong << b.path + ": " + message;
        }
        Controls(form).Button2->click();
    });
    const test::SafetyNet net(30000);
    Controls(form).Button1->click();
    poll.Stop();
    QVERIFY(!net.Fired());
    QCOMPARE(tried, 5);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
}

QTEST_MAIN(OpenStateTest)
#include "open_state_test.moc"
