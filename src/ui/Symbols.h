#pragma once

#include <QIcon>
#include <QList>
#include <QString>

#include <algorithm>
#include <iterator>
#include <string_view>

// The program's own small line icons, looked up by the symbol names the interface uses
// ("arrow.up.right", "link", "camera.viewfinder", …). They are drawn as vectors at whatever
// size they are shown, in the palette's text colour for the icon's mode.
namespace Symbols {

// Every name that has a drawing.
inline constexpr std::string_view drawnNames[] = {
    "arrow.up.right", "rectangle", "textformat", "highlighter", "eye.slash",
    "wand.and.stars", "arrow.uturn.backward", "link", "camera.viewfinder",
};

// A symbol name, checked where it is written: a name without a drawing does not compile.
class Name {
public:
    consteval Name(const char* name) : m_name(name)
    {
        if (std::find(std::begin(drawnNames), std::end(drawnNames), m_name) == std::end(drawnNames))
            throw "no symbol is drawn by this name";
    }

    constexpr std::string_view view() const { return m_name; }
    QString toString() const { return QString::fromLatin1(m_name.data(), qsizetype(m_name.size())); }
    constexpr bool operator==(const Name&) const = default;

private:
    std::string_view m_name;
};

QIcon icon(Name name);

// Every name that has a drawing, in the order of drawnNames.
QList<Name> names();

}
