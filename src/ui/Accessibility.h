#pragma once

// What screen readers see of our own widgets where Qt alone would say too little: a
// SegmentedControl is a named group whose segments are radio buttons, checked when selected,
// that the "press" action picks (Qt would show checkable tool buttons as check boxes, which
// says nothing about one choice among several); a plain top-level widget, such as the editor
// and the settings window, is a window (Qt would call it a filler).
namespace Accessibility {

// Registers the descriptions with Qt's accessibility; once is enough, more do nothing.
void install();

}
