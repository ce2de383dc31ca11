#pragma once

#include "MarkupText.h"
#include "platform/DrawTarget.h"
#include "platform/ErrorBox.h"
#include "platform/Variant.h"

#include <QDateTime>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>

namespace plova {

class DialogService;

// The page header and footer: title, sample identifications, comment, project and page number at the top;
// editor, date and time, developer and legal notice at the bottom. A page creates one for every drawing of
// its header, sets target, margins and texts and calls KOPFFUSSZEILE.
class clsKOPFFUSS
{
public:
    explicit clsKOPFFUSS(DialogService& dialogs);
    clsKOPFFUSS(const clsKOPFFUSS&) = delete;
    clsKOPFFUSS& operator=(const clsKOPFFUSS&) = delete;

    // The target and the object whose scale width and height are the page extent, in the target's units (on
    // screen the page window and the main window's client area, on the printer the printer twice). Measures
    // the target, sets all margins to 15 mm and the font to Arial 8. Must come first.
    void setAUSGABEOBJEKT(DrawTarget* EOBJEKT, DrawTarget* RAHMENOBJEKT);
    // The same with the page extent given by a function (for a frame that is not a drawing surface).
    void setAUSGABEOBJEKT(DrawTarget* EOBJEKT, std::function<QSizeF()> RAHMENOBJEKT);

    QString BEARBEITER() const { return m_BEARBEITER; }
    void setBEARBEITER(const QString& value) { m_BEARBEITER = value; }
    QString COPYRIGHT() const { return m_COPYRIGHT; }
    void setCOPYRIGHT(const QString& value) { m_COPYRIGHT = value; }
    // Whether the page number is drawn.
    bool EBOKFS() const { return m_EBOKFS; }
    void setEBOKFS(bool value) { m_EBOKFS = value; }
    // One identification, or an array of them.
    void setKENNZEICHNUNG(const Variant& value);
    QDateTime DATUM() const { return m_DATUM; }
    void setDATUM(const QDateTime& value) { m_DATUM = value; }
    QString KOMMENTAR() const { return m_KOMMENTAR; }
    void setKOMMENTAR(const QString& value) { m_KOMMENTAR = value; }
    QString UEBERSCHRIFT() const { return m_UEBERSCHRIFT; }
    void setUEBERSCHRIFT(const QString& value) { m_UEBERSCHRIFT = value; }
    QString PROGRAMMIERER() const { return m_PROGRAMMIERER; }
    void setPROGRAMMIERER(const QString& value) { m_PROGRAMMIERER = value; }
    QString PROJEKT() const { return m_PROJEKT; }
    void setPROJEKT(const QString& value) { m_PROJEKT = value; }
    // Margin in mm: LAGE "oben", "unten", "links", "rechts"; any other text sets all four. Throws the
    // division-by-zero error before a target is set.
    void setRANDABSTAND(const QString& LAGE, float millimetres);
    qint16 SEITE() const { return m_SEITE; }
    void setSEITE(qint16 value) { m_SEITE = value; }
    qint16 SEITENANZAHL() const { return m_SEITENANZAHL; }
    void setSEITENANZAHL(qint16 SEITEN) { m_SEITENANZAHL = SEITEN; }
    // 1 English, 3 German fixed texts.
    qint16 SPRACHE() const { return m_SPRACHE; }
    void setSPRACHE(qint16 value) { m_SPRACHE = value; }
    QDateTime UHRZEIT() const { return m_UHRZEIT; }
    void setUHRZEIT(const QDateTime& value) { m_UHRZEIT = value; }

    // Draws header and footer. Box "Kopffuß-Zeile".
    void KOPFFUSSZEILE();

    // For tests: the margins in target units (top, bottom, left, right) and the identifications.
    float RAND(int index) const { return m_RAND[index]; }
    const QStringList& identifications() const { return m_identifications; }
    const FontSlots& SCHRIFTEN() const { return m_SCHRIFTEN; }

private:
    void measureTarget(DrawTarget* target);
    void SCHRIFTEINSTELLUNGEN(const QString& SCHRIFTART, qint16 SCHRIFTGROESSE, bool FETT, bool UNTERSTRICHEN,
                              bool KURSIV, qint32 FARBE);
    void TEXT(double X, double Y, const QString& TXT, qint16 ARX, qint16 ARY);
    DrawTarget& target() const;

    DialogService& m_dialogs;
    DrawTarget* m_EOBJEKT = nullptr;
    std::function<QSizeF()> m_frame;
    double m_mmPerUnitX = 0.0;
    double m_mmPerUnitY = 0.0;
    float m_RAND[4] = {0, 0, 0, 0}; // top, bottom, left, right
    FontSlots m_SCHRIFTEN;

    QString m_BEARBEITER;
    QString m_COPYRIGHT;
    bool m_EBOKFS = true;
    QDateTime m_DATUM;
    QString m_KOMMENTAR;
    QString m_UEBERSCHRIFT;
    QString m_PROGRAMMIERER;
    QString m_PROJEKT = QStringLiteral("TE0000.00");
    qint16 m_SEITE = 1;
    qint16 m_SEITENANZAHL = 1;
    qint16 m_SPRACHE = 3;
    QDateTime m_UHRZEIT;
    QString m_label = QStringLiteral("Datensatz ");
    QStringList m_identifications{QString()};
};

} // namespace plova
