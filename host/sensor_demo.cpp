/*
 * Runs the simulator as a child process and ties it to the window. Its two output channels are
 * merged and reach ReadOutput, which echoes whole lines and, at the first that starts with
 * PortLine, queues the connection and power-on of form_. named_ keeps that to one time, and either
 * named_ or stopping_ keeps the end of the process from being shown as a failure.
 */
#include "host/sensor_demo.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <sys/prctl.h>

#include "host/application.h"
#include "host/form1.h"

namespace zeph::host {
namespace {

const char PortLine[] = "zeph-sensors: pseudo-terminal ";

// Generous: the simulator starts in milliseconds on an idle machine.
constexpr int StopWaitMs = 10000;

} // namespace

SensorDemo::SensorDemo(TForm1& form) : form_(form) {
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // Should this process die without ending the simulator, the kernel
    // ends it.
    process_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    connect(&process_, &QProcess::readyReadStandardOutput, this, &SensorDemo::ReadOutput);
    connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // QProcess emits no finished signal when the start fails, so that case is reported here; a
        // crash does emit it and is left to the handler below.
        if (error == QProcess::FailedToStart)
            Fail(QStringLiteral("cannot start it: ") + process_.errorString());
    });
    connect(&process_, &QProcess::finished, this, [this] {
        // The port line may be in output still unread when the process ends, so read before
        // testing named_.
        ReadOutput();
        if (!named_ && !stopping_) Fail(QStringLiteral("it ended before it named its port"));
    });
}

SensorDemo::~SensorDemo() {
    Stop();
}

QString SensorDemo::FindProgram() {
    const QString dir = QCoreApplication::applicationDirPath();
    for (const QString& path :
         {dir + QStringLiteral("/zeph-sensors"), dir + QStringLiteral("/../sensors/zeph-sensors")}) {
        const QFileInfo info(path);
        if (info.isFile() && info.isExecutable()) return info.canonicalFilePath();
    }
    return {};
}

void SensorDemo::Start(const QString& program) {
    process_.setProgram(program);
    process_.setArguments({});
    process_.start();
}

int SensorDemo::Stop() {
    if (process_.state() == QProcess::NotRunning) {
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }
    // Set before the wait: waitForFinished emits finished from inside the call, and that handler
    // would otherwise report an end asked for here.
    stopping_ = true;
    process_.terminate();
    if (!process_.waitForFinished(StopWaitMs)) {
        process_.kill();
        process_.waitForFinished(StopWaitMs);
    }
    ReadOutput();
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

void SensorDemo::ReadOutput() {
    pending_ += process_.readAllStandardOutput();
    // A read can stop in mid-line: of "ab\ncd", "ab" is handled now and "cd" stays in pending_
    // until its newline arrives.
    for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n')) {
        const QByteArray line = pending_.left(end);
        pending_.remove(0, end + 1);
        std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
        output_ += QString::fromLocal8Bit(line) + QLatin1Char('\n');
        if (!named_ && line.startsWith(PortLine)) {
            named_ = true;
            // sizeof counts the closing NUL, hence the - 1.
            const QString port = QString::fromLocal8Bit(line.mid(int(sizeof PortLine) - 1)).trimmed();
            // From the event loop: powering on runs the instrument's loop.
            QTimer::singleShot(0, &form_, [this, port] { form_.ConnectAndPowerOn(port); });
        }
    }
}

void SensorDemo::Fail(const QString& reason) {
    const QString message =
        QStringLiteral("The demo's zeph-sensors (%1): %2").arg(process_.program(), reason);
    std::fprintf(stderr, "zeph: %s\n", qPrintable(message));
    ShowException(message);
}

} // namespace zeph::host
