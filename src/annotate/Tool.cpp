#include "annotate/Tool.h"

#include "settings/KeyNames.h"
#include "settings/KeyTable.h"
#include "settings/Localization.h"

#include <iterator>

// The tool titles stand in S in the order of the tools, starting here.
static_assert(static_cast<int>(S::toolBlur) - static_cast<int>(S::toolArrow) == 4);

const QList<Tool>& allTools()
{
    static const QList<Tool> tools{Tool::arrow, Tool::rect, Tool::text, Tool::highlight, Tool::blur};
    return tools;
}

QString title(Tool tool)
{
    return L(static_cast<S>(static_cast<int>(S::toolArrow) + rawValue(tool)));
}

namespace {

// Symbol name and selecting key of each tool, in the order of the tools.
struct ToolFacts {
    const char* symbol;
    quint32 keyCode;
};
constexpr ToolFacts facts[] = {
    {"arrow.up.right", KeyTable::keyCodeNamed("A")}, {"rectangle", KeyTable::keyCodeNamed("R")},
    {"textformat", KeyTable::keyCodeNamed("T")},     {"highlighter", KeyTable::keyCodeNamed("H")},
    {"eye.slash", KeyTable::keyCodeNamed("B")},
};
// A tool added to the enumeration without its row here does not compile.
static_assert(std::size(facts) == static_cast<size_t>(Tool::blur) + 1);

}

QString symbol(Tool tool)
{
    return QString::fromLatin1(facts[rawValue(tool)].symbol);
}

quint32 keyCode(Tool tool)
{
    return facts[rawValue(tool)].keyCode;
}

QString hint(Tool tool)
{
    return KeyNames::name(keyCode(tool)).value_or(QString());
}

std::optional<Tool> toolForKey(quint32 keyCode)
{
    for (Tool tool : allTools()) {
        if (::keyCode(tool) == keyCode)
            return tool;
    }
    return std::nullopt;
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
