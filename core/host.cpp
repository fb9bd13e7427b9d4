/*
 * Starts Host on a do-nothing table and returns to it for nullptr, so PumpMessages calls through
 * Host without a null check.
 */
#include "core/host.h"

#include "core/state.h"

namespace zeph {
namespace {

void NoEvents() {}
void NoFrame() {}
void NoVisible(bool) {}
void NoLamp(Lamp) {}
bool NotChecked() {
    return false;
}
bool NotConnected() {
    return false;
}
void NoWrite(u8) {}
void NoLog(const char*) {}

const HostInterface NullHost{
    .ProcessEvents = NoEvents,
    .PresentFrame = NoFrame,
    .SetLcdVisible = NoVisible,
    .SetLamp = NoLamp,
    .KeyFastChecked = NotChecked,
    .PortConnected = NotConnected,
    .WriteByte = NoWrite,
    .AppendLog = NoLog,
};

} // namespace

const HostInterface* Host = &NullHost;

void InstallHost(const HostInterface* host) {
    Host = host != nullptr ? host : &NullHost;
}

// The outer site is put back because a handler may pump again: with site 3 inside site 1,
// WaitingIn reads 1, 3, 1.
void PumpMessages(u8 site) {
    if (CloseRequested != 0) return;
    const u8 outer = WaitingIn;
    WaitingIn = site;
    Host->ProcessEvents();
    WaitingIn = outer;
}

} // namespace zeph
