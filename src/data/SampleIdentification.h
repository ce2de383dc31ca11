#pragma once

#include "platform/Variant.h"

#include <QString>

namespace plova {

// Identifications are typed by people: "DBL", " dbl " and "Dbl" name one sample. Two identifications
// are the same when they agree without their leading and trailing blanks and without regard to letter
// case, umlauts and other non-ASCII letters included (the database's NOCASE folds only A to Z, so the
// comparison is made here). Every lookup of an existing sample by its identification goes through
// this, and an identification is stored trimmed.
QString identificationKey(const QString& KEN);
// A stored identification (Null for none) against a typed one. A blank identification names no sample.
bool sameIdentification(const Variant& stored, const QString& KEN);

} // namespace plova
