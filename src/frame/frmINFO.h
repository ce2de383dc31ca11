#pragma once

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;

namespace plova {

class MainServices;
class mdiAUTOSTART;

// The about box: the maker's address, the product title and version as the start screen shows
// them, the legal notice and the developers.
class frmINFO : public QDialog
{
    Q_OBJECT

public:
    // Longer developer lists are cut after the first comma from this character on.
    static constexpr int DevelopersCut = 50;

    frmINFO(MainServices& main, const mdiAUTOSTART* startScreen, QWidget* parent = nullptr);

    // Fills the dialog; a failure is reported in an OK-only box and ends the filling there.
    void Form_Load();

    // The developers line: a long list is cut after the first comma at or past the 50th character.
    static QString shortenedDevelopers(const QString& developers);

    QLabel* lblVARNHOLT(int index) const { return m_lblVARNHOLT.at(index); }
    QLabel* lblINFO(int index) const { return m_lblINFO.at(index); }
    QPushButton* cmdSCHLIESSEN() const { return m_cmdSCHLIESSEN; }

public slots:
    void cmdSCHLIESSEN_Click();

private:
    void fill();

    MainServices& m_main;
    const mdiAUTOSTART* m_startScreen;
    std::array<QLabel*, 8> m_lblVARNHOLT{};
    std::array<QLabel*, 8> m_lblINFO{};
    QLabel* m_imgVARNHOLT;
    QLabel* m_imgTARVO;
    QPushButton* m_cmdSCHLIESSEN;
};

} // namespace plova
