#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

// Modifier bits of a stored shortcut. They keep the values settings have always been stored
// with; KeyCodes maps them to Qt and X11.
namespace HotKeyModifier {
inline constexpr quint32 command = 0x100;
inline constexpr quint32 shift = 0x200;
inline constexpr quint32 option = 0x800;
inline constexpr quint32 control = 0x1000;
}

// One keyboard shortcut: a key (see KeyNames and KeyCodes for the codes) and hot-key modifier
// bits.
struct Shortcut {
    quint32 keyCode = 0;
    quint32 modifiers = 0;

    static Shortcut defaultArea(); // Ctrl+Shift+2
    static Shortcut defaultFull(); // Ctrl+Shift+1

    // The one way a shortcut is shown, as Linux desktops write it: the modifiers in the order
    // Ctrl, Alt, Shift, Super, then the key's name ("?" for a key the program does not know),
    // joined by "+": "Ctrl+Shift+2", "Alt+Super+F5". Stored values keep their own form.
    QString display() const;
    // Holds command, option or control: a combination that cannot be typed by accident. A
    // global grab of anything less would take a key away from every program.
    bool isUsableHotKey() const;

    // Compact UTF-8 JSON: {"keyCode":19,"modifiers":768}.
    QByteArray toJson() const;
    // Both members required, each an integer from 0 to 4294967295, in any order; further
    // members are allowed. Anything else is no shortcut.
    static std::optional<Shortcut> fromJson(const QByteArray& json);

    bool operator==(const Shortcut&) const = default;
};
