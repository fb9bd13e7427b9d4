// What the window's parts (form1*.cpp: the face, the slider panel, the port
// and log panel, the recordings) share: the window's size, its font and the
// way its buttons are made.
#pragma once

#include <QFont>
#include <QString>

class QPushButton;
class QRect;
class QWidget;

namespace zeph::host {

inline constexpr int ClientWidth = 621;
inline constexpr int ClientHeight = 404;

// The window's font: one at which the slider panel's captions fit their room.
QFont WindowFont(const QFont& base);

// A button of the window, under its name on the form; it never takes the
// keyboard focus.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, const QRect& geometry);

// The bench's words for the slider at index moved to value.
QString SliderLine(int index, int value);

} // namespace zeph::host
