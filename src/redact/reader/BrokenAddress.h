#pragma once

#include <QString>

// The last names of the mail domains an address is most likely to end in, as alternatives of a
// regular expression.
inline const QString mailTopLevelNames = QStringLiteral("com|net|org|ua|ru|pl|de|eu|io|dev");

// Whether the reading of a line may have broken an e-mail address, which a reading at a larger
// size may mend. An "@" promises an address: where the reading around it forms none, a dot or a
// letter was lost, most often where glyphs of a tightly set font touch. A word that ends in a
// mail domain with no "@" in it may have lost its "@" to a letter ("akovalenkogexample. org"),
// as monospace fonts draw it. A line that holds a whole address is not broken.
bool brokenAddress(const QString& text);
