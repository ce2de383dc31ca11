#include "clsDATEN.h"

#include "VbError.h"

// Transfers between the caller's variables and one column of the selection.

namespace plova {

namespace {

template <class T> QList<Variant> variants(const QList<T>& values)
{
    QList<Variant> list;
    list.reserve(values.size());
    for (const T& value : values)
        list.append(Variant(value));
    return list;
}

// Element i of an array the caller sized; a row beyond it is a failure of that row.
template <class T> T& element(QList<T>& array, int index)
{
    if (index < 0 || index >= array.size())
        throw VbError(ErrorNumber::SubscriptOutOfRange);
    return array[index];
}

} // namespace

bool clsDATEN::DVTA(const QString& SPV, const QDateTime& DTM, const QString& SPI1, const FilterValue& SPI1W,
                    const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                    const QString& SPI4, const FilterValue& SPI4W)
{
    return writeOne(SPV, Variant(DTM), Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}});
}

bool clsDATEN::DVTB(const QString& SPV, bool BO, const QString& SPI1, const FilterValue& SPI1W, const QString& SPI2,
                    const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W, const QString& SPI4,
                    const FilterValue& SPI4W)
{
    return writeOne(SPV, Variant(BO), Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}});
}

bool clsDATEN::DVTT(const QString& SPV, const QString& TXT, const QString& SPI1, const FilterValue& SPI1W,
                    const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                    const QString& SPI4, const FilterValue& SPI4W)
{
    return writeOne(SPV, Variant(TXT), Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}});
}

bool clsDATEN::DVTI(const QString& SPV, std::int16_t I, const QString& SPI1, const FilterValue& SPI1W,
                    const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                    const QString& SPI4, const FilterValue& SPI4W)
{
    return writeOne(SPV, Variant(I), Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}});
}

bool clsDATEN::DVTL(const QString& SPV, std::int32_t L, const QString& SPI1, const FilterValue& SPI1W,
                    const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                    const QString& SPI4, const FilterValue& SPI4W)
{
    return writeOne(SPV, Variant(L), Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}});
}

bool clsDATEN::DVTS(const QString& SPV, float ZAHL, const QString& SPI1, const FilterValue& SPI1W, const QString& SPI2,
                    const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W, const QString& SPI4,
                    const FilterValue& SPI4W)
{
    return writeOne(SPV, Variant(ZAHL), Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}});
}

bool clsDATEN::DVTD(const QString& SPV, double ZAHL, const QString& SPI1, const FilterValue& SPI1W, const QString& SPI2,
                    const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W, const QString& SPI4,
                    const FilterValue& SPI4W)
{
    return writeOne(SPV, Variant(ZAHL), Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}});
}

bool clsDATEN::DVTV(const QString& SPV, const Variant& WERT, const QString& SPI1, const FilterValue& SPI1W,
                    const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                    const QString& SPI4, const FilterValue& SPI4W)
{
    return writeOne(SPV, WERT, Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}});
}

bool clsDATEN::DVTBF(const QString& SPV, const QList<bool>& BO, const QString& SPI1, const FilterValue& SPI1W,
                     const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                     const QString& SPI4, const FilterValue& SPI4W)
{
    return writeArray(SPV, variants(BO), Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}});
}

bool clsDATEN::DVTTF(const QString& SPV, const QStringList& TXT, const QString& SPI1, const FilterValue& SPI1W,
                     const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                     const QString& SPI4, const FilterValue& SPI4W)
{
    return writeArray(SPV, variants(TXT), Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}});
}

bool clsDATEN::DVTIF(const QString& SPV, const QList<std::int16_t>& ZAHLEN, const QString& SPI1,
                     const FilterValue& SPI1W, const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3,
                     const FilterValue& SPI3W, const QString& SPI4, const FilterValue& SPI4W)
{
    return writeArray(SPV, variants(ZAHLEN), Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}});
}

bool clsDATEN::DVTSF(const QString& SPV, const QList<float>& ZAHLEN, const QString& SPI1, const FilterValue& SPI1W,
                     const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                     const QString& SPI4, const FilterValue& SPI4W)
{
    return writeArray(SPV, variants(ZAHLEN), Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}});
}

bool clsDATEN::DVTVF(const QString& SPV, const QList<bool>& FELD, const QString& SPI1, const FilterValue& SPI1W,
                     const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                     const QString& SPI4, const FilterValue& SPI4W)
{
    return writeArray(SPV, variants(FELD), Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}});
}

bool clsDATEN::DTVA(const QString& SPV, QDateTime& DATUM, const QString& SPI1, const FilterValue& SPI1W,
                    const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                    const QString& SPI4, const FilterValue& SPI4W)
{
    return readInto(SPV, Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}},
                    [&](const Variant& value) { DATUM = value.toDate(); });
}

bool clsDATEN::DTVB(const QString& SPV, bool& BO, const QString& SPI1, const FilterValue& SPI1W, const QString& SPI2,
                    const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W, const QString& SPI4,
                    const FilterValue& SPI4W)
{
    return readInto(SPV, Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}},
                    [&](const Variant& value) { BO = value.toBool(); });
}

bool clsDATEN::DTVT(const QString& SPV, QString& TXT, const QString& SPI1, const FilterValue& SPI1W,
                    const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                    const QString& SPI4, const FilterValue& SPI4W)
{
    return readInto(SPV, Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}},
                    [&](const Variant& value) { TXT = value.toString(); });
}

bool clsDATEN::DTVI(const QString& SPV, std::int16_t& I, const QString& SPI1, const FilterValue& SPI1W,
                    const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                    const QString& SPI4, const FilterValue& SPI4W)
{
    return readInto(SPV, Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}},
                    [&](const Variant& value) { I = value.toInteger(); });
}

bool clsDATEN::DTVL(const QString& SPV, std::int32_t& L, const QString& SPI1, const FilterValue& SPI1W,
                    const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                    const QString& SPI4, const FilterValue& SPI4W)
{
    return readInto(SPV, Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}},
                    [&](const Variant& value) { L = value.toLong(); });
}

bool clsDATEN::DTVS(const QString& SPV, float& ZAHL, const QString& SPI1, const FilterValue& SPI1W, const QString& SPI2,
                    const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W, const QString& SPI4,
                    const FilterValue& SPI4W)
{
    return readInto(SPV, Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}},
                    [&](const Variant& value) { ZAHL = value.toSingle(); });
}

bool clsDATEN::DTVD(const QString& SPV, double& ZAHL, const QString& SPI1, const FilterValue& SPI1W,
                    const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                    const QString& SPI4, const FilterValue& SPI4W)
{
    return readInto(SPV, Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}},
                    [&](const Variant& value) { ZAHL = value.toDouble(); });
}

bool clsDATEN::DTVV(const QString& SPV, Variant& WERT, const QString& SPI1, const FilterValue& SPI1W,
                    const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                    const QString& SPI4, const FilterValue& SPI4W)
{
    return readInto(SPV, Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}},
                    [&](const Variant& value) { WERT = value; });
}

bool clsDATEN::DTVAF(const QString& SPV, QList<QDateTime>& DATUM, const QString& SPI1, const FilterValue& SPI1W,
                     const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                     const QString& SPI4, const FilterValue& SPI4W)
{
    return readArray(SPV, Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}},
                     [&](int i, const Variant& value) { element(DATUM, i) = value.toDate(); });
}

bool clsDATEN::DTVBF(const QString& SPV, QList<bool>& BO, const QString& SPI1, const FilterValue& SPI1W,
                     const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                     const QString& SPI4, const FilterValue& SPI4W)
{
    return readArray(SPV, Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}},
                     [&](int i, const Variant& value) { element(BO, i) = value.toBool(); });
}

bool clsDATEN::DTVTF(const QString& SPV, QStringList& ZAHLEN, const QString& SPI1, const FilterValue& SPI1W,
                     const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                     const QString& SPI4, const FilterValue& SPI4W)
{
    return readArray(SPV, Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}},
                     [&](int i, const Variant& value) { element(ZAHLEN, i) = value.toString(); });
}

bool clsDATEN::DTVIF(const QString& SPV, QList<std::int16_t>& ZAHLEN, const QString& SPI1, const FilterValue& SPI1W,
                     const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                     const QString& SPI4, const FilterValue& SPI4W)
{
    return readArray(SPV, Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}},
                     [&](int i, const Variant& value) { element(ZAHLEN, i) = value.toInteger(); });
}

bool clsDATEN::DTVSF(const QString& SPV, QList<float>& ZAHLEN, const QString& SPI1, const FilterValue& SPI1W,
                     const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                     const QString& SPI4, const FilterValue& SPI4W)
{
    return readArray(SPV, Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}},
                     [&](int i, const Variant& value) { element(ZAHLEN, i) = value.toSingle(); });
}

bool clsDATEN::DTVVF(const QString& SPV, QList<Variant>& ZAHLEN, const QString& SPI1, const FilterValue& SPI1W,
                     const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                     const QString& SPI4, const FilterValue& SPI4W)
{
    return readArray(SPV, Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}},
                     [&](int i, const Variant& value) { element(ZAHLEN, i) = value; });
}

// A new collection of the non-Null values; an empty selection keeps the caller's. No box: the
// caller decides what a failure means.
bool clsDATEN::DTVCOL(const QString& SPV, QList<Variant>& X, const QString& SPI1, const FilterValue& SPI1W,
                      const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                      const QString& SPI4, const FilterValue& SPI4W)
{
    try {
        RecordSet rows = open(selectStatement(SPV, Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}}));
        if (!rows.atEnd()) {
            rows.moveFirst();
            X.clear();
        }
        for (; !rows.atEnd(); rows.moveNext()) {
            const Variant value = rows.field(0);
            if (!value.isNull())
                X.append(value);
        }
        rows.close();
        return true;
    } catch (const VbError&) {
        return false;
    }
}

} // namespace plova
