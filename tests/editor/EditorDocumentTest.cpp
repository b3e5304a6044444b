/*
 * Checks that the undo history of EditorDocument takes back one add or apply per call, and that
 * tool and colour stay outside it.
 */
#include "editor/EditorDocument.h"

#include "ui/SystemColors.h"

#include <gtest/gtest.h>

namespace {

const Annotation first{Annotation::Blur{{0, 0, 10, 10}}};
const Annotation second{Annotation::Blur{{20, 0, 10, 10}}};
const Annotation found{Annotation::Blur{{40, 0, 10, 10}}};

TEST(EditorDocument, UndoStepsBackOneAddOrApplyAtATime)
{
    EditorDocument document;
    document.add(first);
    document.add(second);
    document.apply({first, second, found});

    // The apply passed all three annotations but counts as one step, so the first undo removes
    // only found; the last entry is the empty starting document.
    const QList<QList<Annotation>> afterEachUndo = {{first, second}, {first}, {}};
    for (const QList<Annotation>& expected : afterEachUndo) {
        ASSERT_TRUE(document.undo());
        EXPECT_EQ(document.items(), expected);
    }
    EXPECT_FALSE(document.undo());
    EXPECT_TRUE(document.items().isEmpty());
}

TEST(EditorDocument, ToolAndColourAreNoStepsOfTheHistory)
{
    EditorDocument document;
    EXPECT_EQ(document.tool(), Tool::arrow);
    EXPECT_EQ(document.color(), SystemColors::red);
    document.add(first);
    document.setTool(Tool::blur);
    document.setColor(SystemColors::green);

    // The setters ran after the add, so had either recorded a step, this undo would leave first in
    // place.
    ASSERT_TRUE(document.undo());
    EXPECT_TRUE(document.items().isEmpty());
    EXPECT_FALSE(document.undo());
    EXPECT_EQ(document.tool(), Tool::blur);
    EXPECT_EQ(document.color(), SystemColors::green);
}

}
