// The instrument's round face, drawn by the emulator itself: black bezel on
// white, the status lamp at the top, the lettering, the LCD window and the
// three keys, each where the window's controls lie over it.
#pragma once

#include <QImage>

namespace zeph::host {

inline constexpr int FaceSize = 310;

QImage DrawFacePicture();

} // namespace zeph::host
