#pragma once

#include "platform/Variant.h"

#include <QString>

namespace plova {

// Identifications are typed and pasted by people: "DBL", " dbl " and "Dbl" name one sample, and so do
// "Äb" typed as one letter, as "A" with a combining diaeresis, or with a zero-width space or a variation
// selector behind it; "EN 1" with a no-break space is "EN 1" with a blank. An identification is stored
// in one Unicode normal form (NFC), without the characters that show nothing (format characters and
// Unicode's other default-ignorable code points), with every kind of space as the blank, and without
// its leading and trailing blanks. Two identifications are the same when their stored forms
// agree without regard to letter case, umlauts and other non-ASCII letters included (the database's
// NOCASE folds only A to Z, so the comparison is made here). Every lookup of an existing sample by its
// identification goes through this; identifications stored in another form are still found, since
// both sides are brought to the same form before they are compared.
QString storedIdentification(const QString& KEN);
// The form in which identifications are compared.
QString identificationKey(const QString& KEN);
// A stored identification (Null for none) against a typed one. A blank identification names no sample.
bool sameIdentification(const Variant& stored, const QString& KEN);

} // namespace plova
