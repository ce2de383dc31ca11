#include "SampleIdentification.h"

namespace plova {

QString identificationKey(const QString& KEN)
{
    return KEN.trimmed().toCaseFolded();
}

bool sameIdentification(const Variant& stored, const QString& KEN)
{
    const QString key = identificationKey(KEN);
    return !key.isEmpty() && key == identificationKey(stored.toMessageText());
}

} // namespace plova
