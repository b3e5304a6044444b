#include "annotate/Tool.h"

#include "settings/KeyNames.h"
#include "settings/KeyTable.h"
#include "settings/Localization.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace {

constexpr double lineWidthPerUnit = 3;

QRectF spanned(const Drag& drag)
{
    return QRectF(QPointF(std::min(drag.start.x(), drag.end.x()), std::min(drag.start.y(), drag.end.y())),
                  QPointF(std::max(drag.start.x(), drag.end.x()), std::max(drag.start.y(), drag.end.y())));
}

std::optional<Annotation> arrowMark(const Drag& drag)
{
    return Annotation{Annotation::Arrow{drag.start, drag.end, drag.color, lineWidthPerUnit * drag.unit}};
}

std::optional<Annotation> boxMark(const Drag& drag)
{
    return Annotation{Annotation::Rect{spanned(drag), drag.color, lineWidthPerUnit * drag.unit}};
}

std::optional<Annotation> noMark(const Drag&)
{
    return std::nullopt;
}

std::optional<Annotation> highlightMark(const Drag& drag)
{
    return Annotation{Annotation::Highlight{spanned(drag), drag.color}};
}

std::optional<Annotation> blurMark(const Drag& drag)
{
    return Annotation{Annotation::Blur{spanned(drag)}};
}

// Everything a tool brings with it, one row per tool in the order of the enumeration.
struct ToolRow {
    Tool tool;
    S title;
    Symbols::Name symbol;
    quint32 keyCode;
    std::optional<Annotation> (*mark)(const Drag&);
};

constexpr ToolRow rows[] = {
    {Tool::arrow, S::toolArrow, "arrow.up.right", KeyTable::keyCodeNamed("A"), arrowMark},
    {Tool::rect, S::toolRect, "rectangle", KeyTable::keyCodeNamed("R"), boxMark},
    {Tool::text, S::toolText, "textformat", KeyTable::keyCodeNamed("T"), noMark},
    {Tool::highlight, S::toolHighlight, "highlighter", KeyTable::keyCodeNamed("H"), highlightMark},
    {Tool::blur, S::toolBlur, "eye.slash", KeyTable::keyCodeNamed("B"), blurMark},
};

// GCC and Clang spell a value that no enumerator names as a cast, "(Tool)5".
template <Tool value>
constexpr bool isEnumerator()
{
    return std::string_view(__PRETTY_FUNCTION__).find("(Tool)") == std::string_view::npos;
}

// A tool added to the enumeration without its row, or a row out of place, does not compile.
constexpr bool oneRowPerToolInOrder()
{
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        if (rows[i].tool != Tool(i))
            return false;
    }
    return isEnumerator<Tool(std::size(rows) - 1)>() && !isEnumerator<Tool(std::size(rows))>();
}
static_assert(oneRowPerToolInOrder());

// Two tools with one title or one key could not be told apart on the toolbar or the keyboard.
constexpr bool titlesAndKeysDistinct()
{
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        for (std::size_t j = i + 1; j < std::size(rows); ++j) {
            if (rows[i].title == rows[j].title || rows[i].keyCode == rows[j].keyCode)
                return false;
        }
    }
    return true;
}
static_assert(titlesAndKeysDistinct());

const ToolRow& rowOf(Tool tool)
{
    return rows[rawValue(tool)];
}

}

const QList<Tool>& allTools()
{
    static const QList<Tool> tools = [] {
        QList<Tool> all;
        for (const ToolRow& row : rows)
            all << row.tool;
        return all;
    }();
    return tools;
}

QString title(Tool tool)
{
    return L(rowOf(tool).title);
}

Symbols::Name symbol(Tool tool)
{
    return rowOf(tool).symbol;
}

quint32 keyCode(Tool tool)
{
    return rowOf(tool).keyCode;
}

QString hint(Tool tool)
{
    return KeyNames::name(keyCode(tool)).value_or(QString());
}

std::optional<Annotation> markFor(Tool tool, const Drag& drag)
{
    return rowOf(tool).mark(drag);
}

int rawValue(Tool tool)
{
    return static_cast<int>(tool);
}

std::optional<Tool> toolFromRaw(int raw)
{
    if (raw < 0 || raw >= allTools().size())
        return std::nullopt;
    return allTools()[raw];
}
