#pragma once

#include "redact/ReadingFailure.h"
#include "settings/Localization.h"

// What the user is told when auto-blur could not read the text: the key of the explanation
// shown under the title of key `readingFailed`.
S readingFailureText(ReadingFailure failure);
