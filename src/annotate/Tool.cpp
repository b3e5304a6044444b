#include "annotate/Tool.h"

#include "settings/Localization.h"

// The tool titles stand in S in the order of the tools, starting here.
static_assert(static_cast<int>(S::toolArrow) == 12 && static_cast<int>(S::toolBlur) == 16);

const QList<Tool>& allTools()
{
    static const QList<Tool> tools{Tool::arrow, Tool::rect, Tool::text, Tool::highlight, Tool::blur};
    return tools;
}

QString title(Tool tool)
{
    return L(static_cast<S>(static_cast<int>(S::toolArrow) + rawValue(tool)));
}

QString symbol(Tool tool)
{
    switch (tool) {
    case Tool::arrow:
        return QStringLiteral("arrow.up.right");
    case Tool::rect:
        return QStringLiteral("rectangle");
    case Tool::text:
        return QStringLiteral("textformat");
    case Tool::highlight:
        return QStringLiteral("highlighter");
    case Tool::blur:
        return QStringLiteral("eye.slash");
    }
    return {};
}

QString hint(Tool tool)
{
    switch (tool) {
    case Tool::arrow:
        return QStringLiteral("A");
    case Tool::rect:
        return QStringLiteral("R");
    case Tool::text:
        return QStringLiteral("T");
    case Tool::highlight:
        return QStringLiteral("H");
    case Tool::blur:
        return QStringLiteral("B");
    }
    return {};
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
