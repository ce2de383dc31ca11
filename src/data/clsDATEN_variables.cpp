/*
 * Moves values between typed C++ variables and one column, SPV, of the rows that a Where selects.
 * The writing methods wrap their argument in a Variant and pass it with a Selection to writeOne
 * or, for lists, to writeArray. The reading methods pass readVariable or readArray a callback that
 * converts the Variant and stores it in the caller's variable. DTVCOL goes its own way: it opens
 * the record set itself, builds a list of open length and reports failure only through its result.
 */
#include "clsDATEN.h"

#include "platform/VbError.h"

// Transfers between the caller's variables and one column of the selection.

namespace plova {

namespace {

// Keeps order and length, so entry i of the result belongs to entry i of the caller's list; an
// empty list gives an empty list.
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
    // The array is never enlarged here: with 3 elements the indexes 0 to 2 are served, and index 3
    // throws.
    if (index < 0 || index >= array.size())
        throw VbError(ErrorNumber::SubscriptOutOfRange);
    return array[index];
}

} // namespace

// This and the following single-value writers differ only in the argument type. That type picks
// the Variant constructor and so the type in which the value reaches writeOne.
bool clsDATEN::DVTA(const QString& SPV, const QDateTime& DTM, const Where& where)
{
    return writeOne(SPV, Variant(DTM), Selection(where));
}

bool clsDATEN::DVTB(const QString& SPV, bool BO, const Where& where)
{
    return writeOne(SPV, Variant(BO), Selection(where));
}

bool clsDATEN::DVTT(const QString& SPV, const QString& TXT, const Where& where)
{
    return writeOne(SPV, Variant(TXT), Selection(where));
}

bool clsDATEN::DVTI(const QString& SPV, std::int16_t I, const Where& where)
{
    return writeOne(SPV, Variant(I), Selection(where));
}

bool clsDATEN::DVTL(const QString& SPV, std::int32_t L, const Where& where)
{
    return writeOne(SPV, Variant(L), Selection(where));
}

bool clsDATEN::DVTS(const QString& SPV, float ZAHL, const Where& where)
{
    return writeOne(SPV, Variant(ZAHL), Selection(where));
}

bool clsDATEN::DVTD(const QString& SPV, double ZAHL, const Where& where)
{
    return writeOne(SPV, Variant(ZAHL), Selection(where));
}

// WERT is passed on as it is, so the caller alone decides its type.
bool clsDATEN::DVTV(const QString& SPV, const Variant& WERT, const Where& where)
{
    return writeOne(SPV, WERT, Selection(where));
}

// The list writers convert the whole list before writeArray is called, so the caller's list is
// only read.
bool clsDATEN::DVTBF(const QString& SPV, const QList<bool>& BO, const Where& where)
{
    return writeArray(SPV, variants(BO), Selection(where));
}

bool clsDATEN::DVTTF(const QString& SPV, const QStringList& TXT, const Where& where)
{
    return writeArray(SPV, variants(TXT), Selection(where));
}

bool clsDATEN::DVTIF(const QString& SPV, const QList<std::int16_t>& ZAHLEN, const Where& where)
{
    return writeArray(SPV, variants(ZAHLEN), Selection(where));
}

bool clsDATEN::DVTSF(const QString& SPV, const QList<float>& ZAHLEN, const Where& where)
{
    return writeArray(SPV, variants(ZAHLEN), Selection(where));
}

bool clsDATEN::DVTVF(const QString& SPV, const QList<bool>& FELD, const Where& where)
{
    return writeArray(SPV, variants(FELD), Selection(where));
}

// DATUM is assigned only inside the callback, after toDate has returned; if the conversion throws,
// the old value stays. The other single-value readers work the same way with their own conversion.
bool clsDATEN::DTVA(const QString& SPV, QDateTime& DATUM, const Where& where)
{
    return readVariable(SPV, Selection(where), [&](const Variant& value) { DATUM = value.toDate(); });
}

bool clsDATEN::DTVB(const QString& SPV, bool& BO, const Where& where)
{
    return readVariable(SPV, Selection(where), [&](const Variant& value) { BO = value.toBool(); });
}

bool clsDATEN::DTVT(const QString& SPV, QString& TXT, const Where& where)
{
    return readVariable(SPV, Selection(where), [&](const Variant& value) { TXT = value.toString(); });
}

bool clsDATEN::DTVI(const QString& SPV, std::int16_t& I, const Where& where)
{
    return readVariable(SPV, Selection(where), [&](const Variant& value) { I = value.toInteger(); });
}

bool clsDATEN::DTVL(const QString& SPV, std::int32_t& L, const Where& where)
{
    return readVariable(SPV, Selection(where), [&](const Variant& value) { L = value.toLong(); });
}

bool clsDATEN::DTVS(const QString& SPV, float& ZAHL, const Where& where)
{
    return readVariable(SPV, Selection(where), [&](const Variant& value) { ZAHL = value.toSingle(); });
}

bool clsDATEN::DTVD(const QString& SPV, double& ZAHL, const Where& where)
{
    return readVariable(SPV, Selection(where), [&](const Variant& value) { ZAHL = value.toDouble(); });
}

// Takes the value without conversion, so the type delivered by the column is kept.
bool clsDATEN::DTVV(const QString& SPV, Variant& WERT, const Where& where)
{
    return readVariable(SPV, Selection(where), [&](const Variant& value) { WERT = value; });
}

// The caller must size the array before the call, because element throws for a row index beyond
// it. The value is converted before the element is looked up, so a failing conversion leaves that
// element unchanged. This holds for the other converting array readers too.
bool clsDATEN::DTVAF(const QString& SPV, QList<QDateTime>& DATUM, const Where& where)
{
    return readArray(SPV, Selection(where), [&](int i, const Variant& value) { element(DATUM, i) = value.toDate(); });
}

bool clsDATEN::DTVBF(const QString& SPV, QList<bool>& BO, const Where& where)
{
    return readArray(SPV, Selection(where), [&](int i, const Variant& value) { element(BO, i) = value.toBool(); });
}

bool clsDATEN::DTVTF(const QString& SPV, QStringList& ZAHLEN, const Where& where)
{
    return readArray(SPV, Selection(where),
                     [&](int i, const Variant& value) { element(ZAHLEN, i) = value.toString(); });
}

bool clsDATEN::DTVIF(const QString& SPV, QList<std::int16_t>& ZAHLEN, const Where& where)
{
    return readArray(SPV, Selection(where),
                     [&](int i, const Variant& value) { element(ZAHLEN, i) = value.toInteger(); });
}

bool clsDATEN::DTVSF(const QString& SPV, QList<float>& ZAHLEN, const Where& where)
{
    return readArray(SPV, Selection(where),
                     [&](int i, const Variant& value) { element(ZAHLEN, i) = value.toSingle(); });
}

// Stores each Variant unconverted; unlike DTVCOL it keeps the row index and does not filter out
// Null.
bool clsDATEN::DTVVF(const QString& SPV, QList<Variant>& ZAHLEN, const Where& where)
{
    return readArray(SPV, Selection(where), [&](int i, const Variant& value) { element(ZAHLEN, i) = value; });
}

// A new collection of the non-Null values; an empty selection keeps the caller's. No box: the
// caller decides what a failure means.
bool clsDATEN::DTVCOL(const QString& SPV, QList<Variant>& X, const Where& where)
{
    try {
        RecordSet rows = open(selectStatement(SPV, Selection(where)));
        // X is cleared only once a row is known to exist and moveFirst has succeeded. If a later
        // read throws, the old content is gone and X holds the values read up to then.
        if (!rows.atEnd()) {
            rows.moveFirst();
            X.clear();
        }
        for (; !rows.atEnd(); rows.moveNext()) {
            const Variant value = rows.field(0);
            // Skipping Null breaks the link between position and row: 4, Null, 7 becomes 4, 7. If
            // all values are Null, X ends up empty.
            if (!value.isNull())
                X.append(value);
        }
        rows.close();
        // Also reached for an empty selection, so true means that nothing failed, not that X was
        // filled.
        return true;
    } catch (const VbError&) {
        // Only VbError becomes false; any other exception passes through to the caller.
        return false;
    }
}

} // namespace plova
