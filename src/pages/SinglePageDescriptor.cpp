/*
 * Keeps the two fixed descriptions that let one window class serve as input page and as result
 * page. Each is a function-local static, built at the first call and then shared by reference, so
 * a page can hold that reference for the rest of its life. The two name each other as the page to
 * switch to, and the lookup by window name hands out these same objects, not copies.
 */
#include "pages/SinglePageDescriptor.h"

namespace plova {

const SinglePageDescriptor& SinglePageDescriptor::input()
{
    // The values go to the members by position, so a new or moved member in the struct must be
    // matched in both lists.
    static const SinglePageDescriptor page{QStringLiteral("mdiESEITE1"),
                                           1,
                                           SampleReading::Planned,
                                           false,
                                           QStringLiteral("Vorgesehene Versuche"),
                                           QStringLiteral("Atterbergsche Zustandsgrenzen"),
                                           90,
                                           QStringLiteral("mdiSEITE1"),
                                           33,
                                           QStringLiteral("Drucken von Eingabeseite 1"),
                                           {{11, 0, 4}, {12, 0, 4}, {13, 0, 5}}};
    return page;
}

const SinglePageDescriptor& SinglePageDescriptor::result()
{
    static const SinglePageDescriptor page{QStringLiteral("mdiSEITE1"),
                                           2,
                                           SampleReading::Results,
                                           true,
                                           QStringLiteral("Durchgeführte Versuche"),
                                           QStringLiteral("Att. Zustandsgrenzen"),
                                           100,
                                           QStringLiteral("mdiESEITE1"),
                                           34,
                                           QStringLiteral("Drucken von Seite 1"),
                                           {{11, 0, 4}, {12, 0, 4}, {13, 0, 5}}};
    return page;
}

const SinglePageDescriptor* SinglePageDescriptor::byName(const QString& name)
{
    // Exact, case-sensitive comparison; an empty or unknown name falls through to nullptr, which
    // the caller has to check.
    if (name == input().name)
        return &input();
    if (name == result().name)
        return &result();
    return nullptr;
}

} // namespace plova
