#pragma once

// What screen readers see of a SegmentedControl: a named group whose segments are radio
// buttons, checked when selected, that the "press" action picks. Qt alone would show checkable
// tool buttons as check boxes, which says nothing about one choice among several.
namespace SegmentAccessibility {

// Registers the description with Qt's accessibility; once is enough, more do nothing.
void install();

}
