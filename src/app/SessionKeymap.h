#pragma once

#include <QByteArray>

// The keyboard map a Wayland compositor hands its clients (the layout the user chose in the
// desktop's settings), read over a connection of its own.
namespace SessionKeymap {

// The keymap in xkb's text form; empty outside a Wayland session or when the compositor gives
// the seat no keyboard.
QByteArray read();

}
