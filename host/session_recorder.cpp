/*
 * Feeds the window's events to script_, which turns them into bench lines with the waits between
 * them, and drains those lines into file_ through Write. Start resets all the state a recording
 * uses, and the event methods except Presented do nothing until it has succeeded. Presented keeps
 * a copy of the latest picture, which Mark saves as a golden.
 */
#include "host/session_recorder.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <cstring>

#include "core/state.h"
#include "hosting/lcd_text.h"
#include "monitor/hex_text.h"

namespace zeph::host {
namespace {

// Golden screens are text pictures in the bench's `print lcd` form.
constexpr const char* GoldenExtension = ".lcd";

int Depth() {
    return PowerOnDepth;
}

} // namespace

bool SessionRecorder::Start(const QString& path, const QStringList& firstLines, QString* error) {
    // The old script has to be closed first, as a QFile must not be renamed while open.
    if (Recording()) Stop(nullptr);
    file_.setFileName(path);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        if (error != nullptr) *error = file_.errorString();
        return false;
    }
    script_ = SessionScript{};
    std::memset(shown_, 0, sizeof shown_);
    marks_ = 0;
    writeFailed_ = false;
    script_.Comment("A session recorded in the window; run it with zeph-bench.");
    for (const QString& line : firstLines)
        script_.Input(line.toStdString(), Depth());
    Write();
    return true;
}

bool SessionRecorder::Stop(QString* error) {
    if (!Recording()) return true;
    Write();
    // QFile buffers, so a full disk may show only at the flush; writeFailed_ remembers a short
    // write from any earlier point.
    const bool ok = !writeFailed_ && file_.flush();
    if (!ok && error != nullptr) *error = file_.errorString();
    file_.close();
    return ok;
}

void SessionRecorder::Pass() {
    if (Recording()) script_.Pass();
}

void SessionRecorder::Input(const QString& line) {
    if (!Recording()) return;
    script_.Input(line.toStdString(), Depth());
    Write();
}

// Call before the power-on runs its first pass. ON pressed in pass 3 makes the script read on from
// pass 4, so an input in pass 6 gets "wait 2" before it.
void SessionRecorder::PowerOn() {
    if (!Recording()) return;
    script_.PowerOn(Depth());
    Write();
}

void SessionRecorder::PowerOnReturned() {
    if (!Recording()) return;
    script_.PowerOnReturned(Depth());
    Write();
}

void SessionRecorder::Tick() {
    if (Recording()) script_.Tick(Depth());
}

void SessionRecorder::Fed(monitor::Direction d, monitor::Micros, const std::uint8_t* bytes,
                          std::size_t count) {
    if (!Recording() || d != monitor::Direction::Rx) return;
    Input(QStringLiteral("rx ") + QString::fromStdString(monitor::HexBytes(bytes, count)));
}

void SessionRecorder::Presented(const u8* frame) {
    std::memcpy(shown_, frame, sizeof shown_);
}

QString SessionRecorder::Mark(QString* error) {
    if (!Recording()) {
        if (error != nullptr) *error = QStringLiteral("no script is being recorded");
        return {};
    }
    const QFileInfo script(file_.fileName());
    const QString name = QStringLiteral("%1-%2%3")
                             .arg(script.completeBaseName())
                             .arg(marks_ + 1)
                             .arg(QLatin1String(GoldenExtension));
    QSaveFile golden(script.dir().filePath(name));
    if (golden.open(QIODevice::WriteOnly)) {
        golden.write(QByteArray::fromStdString(hosting::LcdText(shown_)));
        // QSaveFile reports earlier write errors at commit. Only then does the mark count and the
        // script name the golden, so a failed one leaves no `expect` behind and its number is used
        // again.
        if (golden.commit()) {
            ++marks_;
            script_.Input("expect lcd " + name.toStdString(), Depth());
            Write();
            file_.flush();
            return name;
        }
    }
    if (error != nullptr) *error = golden.errorString();
    return {};
}

void SessionRecorder::Write() {
    const std::string lines = script_.Take();
    if (lines.empty()) return;
    if (file_.write(lines.data(), static_cast<qint64>(lines.size())) != static_cast<qint64>(lines.size()))
        writeFailed_ = true;
}

} // namespace zeph::host
