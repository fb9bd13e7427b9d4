// "Record Script...": the window's session written to a bench script as it
// happens (see session_script.h for how the passes line up), and "Mark
// Screen", which adds an `expect lcd` of the picture shown and writes that
// picture beside the script as its golden.
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include "base/types.h"
#include "host/session_script.h"
#include "lcd/framebuffer.h"
#include "monitor/session.h"

namespace zeph::host {

class SessionRecorder : public monitor::Listener {
  public:
    // Starts a script at path with the given first lines (the inputs as
    // they stand). On failure returns false with the reason in error.
    bool Start(const QString& path, const QStringList& firstLines, QString* error);
    // Writes what is left and closes the script; false with the reason when
    // the script could not be written whole.
    bool Stop(QString* error);
    bool Recording() const { return file_.isOpen(); }
    QString Path() const { return file_.fileName(); }
    int Marks() const { return marks_; }

    // The window's events, as they reach the instrument.
    void Pass();
    void Input(const QString& line);
    void PowerOn();
    void PowerOnReturned();
    void Tick();
    // Each receive event of the line, as the instrument takes it.
    void Fed(monitor::Direction d, monitor::Micros time, const std::uint8_t* bytes,
             std::size_t count) override;
    // The picture the window has just presented.
    void Presented(const u8* frame);

    // Writes the picture last presented as the next golden and expects it
    // in the script. Returns the golden's file name, or an empty one with
    // the reason in error.
    QString Mark(QString* error);

  private:
    void Write();

    SessionScript script_;
    QFile file_;
    u8 shown_[FrameBufferSize] = {};
    int marks_ = 0;
    bool writeFailed_ = false;
};

} // namespace zeph::host
