/*
 * Maps a failure to the key of its explanation; a value the switch does not list counts as
 * stopped.
 */
#include "editor/ReadingFailureText.h"

S readingFailureText(ReadingFailure failure)
{
    switch (failure) {
    case ReadingFailure::notInstalled: return S::readingNotInstalled;
    case ReadingFailure::noLanguages: return S::readingNoLanguages;
    case ReadingFailure::stopped: return S::readingStopped;
    case ReadingFailure::tooSlow: return S::readingTooSlow;
    }
    return S::readingStopped;
}
