// A session written by SessionScript, run by zeph-bench, gives the same
// state and pictures at every mark as the session itself. The session runs
// the real instrument behind a small host of this test's own that plays a
// timeline of inputs at given event-processing passes, the way the window's
// handlers reach the instrument.
#include <QtTest>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "core/host.h"
#include "core/state.h"
#include "host/session_script.h"
#include "hosting/lcd_text.h"
#include "hosting/state_text.h"
#include "lcd/framebuffer.h"
#include "link/framing.h"
#include "monitor/hex_text.h"
#include "unit/run_loop.h"

using namespace zeph;

namespace {

// One input of the timeline. pass 0: while the instrument is off, from the
// window's own event loop once every loop has ended.
struct Step {
    long pass;
    std::string input; // in the bench's words; "mark" prints state, lamp and picture
};

// A heading message of 300 to the display, and the same split in two. Its
// checksum as the line defines it: A5 ^ E5 ^ 04 ^ 32 ^ 2C ^ 01 ^ 01 = 5A.
const std::string Heading300 = "rx 82 E5 04 32 2C 01 01 ";
std::string HeadingFrame() {
    return Heading300 + "5A 83";
}

struct Session {
    std::vector<Step> steps;
    std::size_t next = 0;
    long passes = 0;
    host::SessionScript script;
    std::string printed; // what the marks showed
    u8 shown[FrameBufferSize] = {};
    Lamp lamp = Lamp::Red;
    bool connected = false;
    bool keyFast = false;
    bool stray = false; // a step for a pass that never came
};
Session* Live = nullptr;

int On() {
    return PowerOnDepth;
}

void Do(const std::string& input) {
    Session& s = *Live;
    std::istringstream words(input);
    std::string word;
    words >> word;
    if (word == "on") {
        s.script.PowerOn(On());
        PowerOn();
        s.script.PowerOnReturned(On());
        return;
    }
    if (word == "tick") {
        s.script.Tick(On());
        TimerTick();
        return;
    }
    if (word == "mark") {
        s.script.Input("print state", On());
        s.script.Input("print lamp", On());
        s.script.Input("print lcd", On());
        s.printed += hosting::StateText();
        s.printed += s.lamp == Lamp::Red ? "Lamp=red\n" : "Lamp=maroon\n";
        s.printed += hosting::LcdText(s.shown);
        return;
    }
    s.script.Input(input, On());
    if (word == "off") PowerOff();
    if (word == "push") PressPush();
    if (word == "right") TurnKnobRight();
    if (word == "left") TurnKnobLeft();
    if (word == "f1") PressF1();
    if (word == "connect") s.connected = true;
    if (word == "disconnect") s.connected = false;
    if (word == "keyfast") {
        words >> word;
        s.keyFast = word == "on";
    }
    if (word == "slider") {
        std::string name;
        int value = 0;
        words >> name >> value;
        for (int i = 0; i < 6; ++i) {
            static void (*const set[6])(i32) = {SetSimHeading, SetSimPitch, SetSimBank,
                                                SetSimSlip,    SetSimTurn,  SetSimGForce};
            if (name == SliderRanges[i].name) set[i](value);
        }
    }
    if (word == "rx" && s.connected) {
        std::vector<u8> bytes;
        for (std::string hex; words >> hex;)
            bytes.push_back(static_cast<u8>(std::stoi(hex, nullptr, 16)));
        ReceiveBytes(bytes.data(), static_cast<u32>(bytes.size()));
    }
}

const HostInterface TimelineHost{
    [] {
        Session& s = *Live;
        s.script.Pass();
        ++s.passes;
        while (s.next < s.steps.size() && s.steps[s.next].pass == s.passes)
            Do(s.steps[s.next++].input);
        if (s.passes > 100000) RequestClose(); // a timeline that never switches off
    },
    [] { std::memcpy(Live->shown, FrameBuffer, FrameBufferSize); },
    [](bool) {},
    [](Lamp colour) { Live->lamp = colour; },
    [] { return Live->keyFast; },
    [] { return Live->connected; },
    [](u8) {},
    [](const char*) {},
};

// Plays the timeline; returns the script it made.
std::string Play(Session& s) {
    ResetAllState();
    Live = &s;
    InstallHost(&TimelineHost);
    while (s.next < s.steps.size()) {
        const Step& step = s.steps[s.next++];
        if (step.pass != 0) {
            s.stray = true;
            break;
        }
        Do(step.input);
    }
    InstallHost(nullptr);
    Live = nullptr;
    return s.script.Take();
}

struct BenchRun {
    int status = -1;
    QString out;
    QString err;
};

BenchRun RunBench(const QString& scriptText) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("session.zb"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(scriptText.toUtf8());
    file.close();
    QProcess bench;
    // The window hands each byte over as it is read: an instant line.
    bench.start(QStringLiteral(ZEPH_BENCH_PROGRAM),
                {QStringLiteral("--line"), QStringLiteral("instant"), path});
    if (!bench.waitForFinished(120000)) return {};
    return {bench.exitCode(), QString::fromUtf8(bench.readAllStandardOutput()),
            QString::fromUtf8(bench.readAllStandardError())};
}

} // namespace

Q_DECLARE_METATYPE(std::vector<Step>)

class SessionScriptTest : public QObject {
    Q_OBJECT
  private slots:
    void benchShowsWhatTheSessionShowed_data();
    void benchShowsWhatTheSessionShowed();
    void ticksInARowAndTheLoopsEndingReadAsTheBenchRunsThem();
};

void SessionScriptTest::benchShowsWhatTheSessionShowed_data() {
    QTest::addColumn<std::vector<Step>>("steps");
    // The splash is 80 passes; the main display's first frame is pass 81 of a power-on.
    QTest::newRow("keys in the splash, a lost key, sliders, ON after OFF")
        << std::vector<Step>{{0, "slider roll 20"},
                             {0, "on"},
                             {3, "slider pitch 5"},
                             {10, "push"},
                             {10, "tick"},
                             {40, "mark"},
                             {85, "mark"},
                             {90, "right"},
                             {90, "right"},
                             {92, "mark"},
                             {95, "tick"},
                             {95, "tick"},
                             {96, "keyfast on"},
                             {100, "f1"},
                             {101, "mark"},
                             {120, "off"},
                             {0, "slider heading 30"},
                             {0, "tick"},
                             {0, "mark"},
                             {0, "on"},
                             {210, "mark"},
                             {215, "off"},
                             {0, "mark"}};
    // A push on BUMP FACTOR's entry starts a command exchange that runs 20
    // ticks; OFF pressed in its wait ends the loop only after it.
    std::vector<Step> exchange{{0, "on"}};
    const char* road[] = {"push",  "right", "right", "push", "right",
                          "right", "right", "right", "push", "right"};
    long pass = 90;
    for (const char* key : road) {
        exchange.push_back({pass, key});
        pass += 2;
    }
    exchange.push_back({pass, "mark"});
    exchange.push_back({pass, "push"}); // the exchange runs in the next frame's page call
    pass += 2;
    for (int tick = 0; tick < 20; ++tick) {
        if (tick == 3) exchange.push_back({pass, "off"});
        if (tick == 5) exchange.push_back({pass, "mark"});
        exchange.push_back({pass++, "tick"});
    }
    for (const Step& s : std::vector<Step>{
             {0, "mark"}, {0, "slider heading 45"}, {0, "on"}, {pass + 90, "mark"}, {pass + 95, "off"}})
        exchange.push_back(s);
    QTest::newRow("OFF during a command exchange") << exchange;
    QTest::newRow("ON during the splash and while running") << std::vector<Step>{
        {0, "on"},     {5, "push"}, {10, "on"},    {95, "mark"}, {100, "off"}, {120, "mark"},
        {175, "mark"}, {176, "on"}, {260, "mark"}, {265, "off"}, {0, "mark"}}; // the outer loop ends with the
                                                                               // inner one
    QTest::newRow("bytes received while on and off")
        << std::vector<Step>{{0, "connect"},
                             {0, HeadingFrame()},
                             {0, "on"},
                             {85, HeadingFrame()},
                             {86, "mark"},
                             {87, Heading300},
                             {88, "mark"},
                             {89, "rx " + HeadingFrame().substr(Heading300.size())},
                             {90, "mark"},
                             {95, "disconnect"},
                             {95, HeadingFrame()}, // dropped: the port is closed
                             {97, "mark"},
                             {100, "off"},
                             {0, "connect"},
                             {0, HeadingFrame()},
                             {0, "mark"}};
}

void SessionScriptTest::benchShowsWhatTheSessionShowed() {
    QFETCH(std::vector<Step>, steps);
    Session session;
    session.steps = steps;
    const std::string script = Play(session);
    QVERIFY2(!session.stray, "the timeline has a step for a pass that never came");
    QVERIFY(!session.printed.empty());
    const BenchRun run = RunBench(QString::fromStdString(script));
    QVERIFY2(run.status == 0, qPrintable(run.err + "\n" + QString::fromStdString(script)));
    QCOMPARE(run.out, QString::fromStdString(session.printed));
}

void SessionScriptTest::ticksInARowAndTheLoopsEndingReadAsTheBenchRunsThem() {
    host::SessionScript script;
    script.Tick(0);
    script.Tick(0);
    script.PowerOn(0);
    script.Pass(); // splash frame 1
    script.Tick(1);
    script.Input("push", 1);
    script.Pass();
    script.Pass();
    script.Tick(1);
    script.Pass();
    script.Tick(1);
    script.Input("off", 1);
    script.Pass(); // the loop's last pass
    script.PowerOnReturned(0);
    script.Tick(0);
    QCOMPARE(QString::fromStdString(script.Take()),
             QStringLiteral("tick 2\non\ntick\npush\nwait 2\ntick\nwait\ntick\noff\nwait 2\ntick\n"));
}

QTEST_GUILESS_MAIN(SessionScriptTest)
#include "session_script_test.moc"
