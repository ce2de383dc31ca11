#include "SampleIdentification.h"

namespace plova {

QString storedIdentification(const QString& KEN)
{
    // Format characters (zero-width space, soft hyphen, byte-order mark, direction marks) show nothing,
    // yet would make an identification that looks like another one a second sample.
    QString visible;
    visible.reserve(KEN.size());
    for (const char32_t code : KEN.toUcs4()) {
        if (QChar::category(code) != QChar::Other_Format)
            visible.append(QString::fromUcs4(&code, 1));
    }
    return visible.normalized(QString::NormalizationForm_C).trimmed();
}

QString identificationKey(const QString& KEN)
{
    // Folding the case may take a letter apart; the key is composed again so that both sides agree.
    return storedIdentification(KEN).toCaseFolded().normalized(QString::NormalizationForm_C);
}

bool sameIdentification(const Variant& stored, const QString& KEN)
{
    const QString key = identificationKey(KEN);
    return !key.isEmpty() && key == identificationKey(stored.toMessageText());
}

} // namespace plova
