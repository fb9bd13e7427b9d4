// What the window's parts share: the window's size, the way its panels lie
// on it and the way its buttons are made, and the bench's words for a slider.
#pragma once

#include <QString>

class QPushButton;
class QRect;
class QRegion;
class QWidget;

namespace zeph::host {

inline constexpr int ClientWidth = 621;
inline constexpr int ClientHeight = 404;

// Lays a panel (the face, the slider panel, the port and log panel) on the
// form from the form's top left corner, so that its controls keep the form's
// coordinates, those of the instrument's desktop form, and lets it take the
// mouse only over its room. The rooms interlock (Connect and Disconnect
// stand in the slider panel's column, the status bar runs under the face):
// a room may be any region.
void PlaceInRoom(QWidget* panel, const QRegion& room);

// A button of the window, under its name on the form; it never takes the
// keyboard focus.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, const QRect& geometry);

// The bench's words for the slider at index moved to value.
QString SliderLine(int index, int value);

} // namespace zeph::host
