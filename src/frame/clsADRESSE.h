#pragma once

#include <QString>

namespace plova {

class MainServices;

// The maker's address lines. The name, the institution and the postal line follow the main
// window's current language on every read (1 English, 3 German, empty otherwise).
class clsADRESSE
{
public:
    explicit clsADRESSE(const MainServices& main) : m_main(main) {}

    QString FIRMA1() const;
    QString FIRMA2() const;
    QString PLZ() const;
    QString STR() const;
    QString VORSITZ() const;
    QString TEL() const;
    QString FAX() const;
    QString EMAIL() const;
    QString URL() const;

private:
    QString byLanguage(const QString& english, const QString& german) const;

    const MainServices& m_main;
};

} // namespace plova
