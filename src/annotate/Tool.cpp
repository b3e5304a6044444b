#include "annotate/Tool.h"

#include "settings/Localization.h"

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
    const char* hint;
};
constexpr ToolFacts facts[] = {
    {"arrow.up.right", "A"}, {"rectangle", "R"}, {"textformat", "T"}, {"highlighter", "H"}, {"eye.slash", "B"},
};

}

QString symbol(Tool tool)
{
    return QString::fromLatin1(facts[rawValue(tool)].symbol);
}

QString hint(Tool tool)
{
    return QString::fromLatin1(facts[rawValue(tool)].hint);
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
