#pragma once

#include "PageWindow.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace plova {

class MainServices;

// What the page context dialog (frmKONTEXT) does, without the window: the two switches with their
// rule, the two colours, and OK handing them to the page that opened the dialog.
class KontextRules
{
public:
    explicit KontextRules(MainServices& main);

    // Texts in the main window's language.
    QString caption() const;
    QString frameCaption() const;        // fraSKALEN
    QString pageColorCaption() const;    // cmdFARBEN (0) and the title of cdlFARBEN (0)
    QString pictureColorCaption() const; // cmdFARBEN (1) and the title of cdlFARBEN (1)
    QString headerFooterCaption() const; // chkBOKF
    QString pageNumberCaption() const;   // chkBOKFS
    QString cancelCaption() const;       // cmdABBRECHEN

    // What a page hands in before it shows the dialog: the tags of the two check boxes ("1" on,
    // "0" off), the current colours of the two colour dialogs, and the page itself, which OK applies
    // to.
    void fillFrom(PageWindow& page);
    void setBOKFTag(const QString& tag) { m_bokfTag = tag; }
    void setBOKFSTag(const QString& tag) { m_bokfsTag = tag; }
    QString BOKFTag() const { return m_bokfTag; }
    QString BOKFSTag() const { return m_bokfsTag; }
    void setColor(int index, qint32 color);
    qint32 color(int index) const;
    void setOpener(PageWindow* page);
    // The page OK applies to; nullptr when none handed itself in or it has been unloaded since.
    PageWindow* opener() const;

    // Every time the dialog becomes the active window the boxes start again from the tags.
    void activate();

    // The check boxes as they are shown.
    bool BOKF() const { return m_bokf; }
    bool BOKFS() const { return m_bokfs; }
    bool BOKFSEnabled() const { return m_bokfsEnabled; }
    // A change of chkBOKF (by the user or by activation) runs the header/footer rule: off disables
    // and clears the page-number box, on enables and ticks it.
    void setBOKF(bool ticked);
    void setBOKFS(bool ticked) { m_bokfs = ticked; }

    // cmdFARBEN (index): the colour dialog opens on the current colour and keeps what the user
    // confirms; cancelling keeps the current colour.
    void chooseColor(int index);

    // Hands the four settings to the page that opened the dialog. Returns false, doing nothing, when
    // that page is gone. Failures of the page's redraw reach the caller as VbError.
    bool ok();

private:
    static bool tagValue(const QString& tag);

    MainServices& m_main;
    QString m_bokfTag;
    QString m_bokfsTag;
    bool m_bokf = true; // design value: ticked
    bool m_bokfs = true;
    bool m_bokfsEnabled = true;
    qint32 m_colors[2] = {0, 0};
    PageWindow* m_opener = nullptr;
    QPointer<QWidget> m_openerAlive;
};

} // namespace plova
