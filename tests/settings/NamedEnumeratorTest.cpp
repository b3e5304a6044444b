#include "settings/NamedEnumerator.h"

namespace {

namespace inner {
enum class Scoped { first, second };
enum Plain { one, two };
}

// Checked where this file compiles: the shapes of enumeration the check must tell apart, scoped
// and plain, inside namespaces, at the ends and just past them.
static_assert(namesAnEnumerator<inner::Scoped::first>());
static_assert(namesAnEnumerator<inner::Scoped::second>());
static_assert(!namesAnEnumerator<static_cast<inner::Scoped>(2)>());
static_assert(!namesAnEnumerator<static_cast<inner::Scoped>(-1)>());
static_assert(namesAnEnumerator<inner::two>());
static_assert(!namesAnEnumerator<static_cast<inner::Plain>(2)>());

}
