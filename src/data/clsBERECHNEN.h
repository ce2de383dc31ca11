#pragma once

namespace plova {

class MainServices;

// The evaluation entry of the first-calculation command: it resets the start screen's progress bar
// and binds data objects to the active sample's tables E1, E2, E3 and A1; it computes nothing and
// writes nothing. The command builds the result page only when BERECHNUNG reports success.
class clsBERECHNEN
{
public:
    explicit clsBERECHNEN(MainServices& main) : m_main(main) {}

    // true when every step ran or the user chose OK in the error box; false on Cancel.
    bool BERECHNUNG();

    // The value at x on the straight line through (x1, y1) and (x2, y2); x1 = x2 shows
    // "Division durch Null!" and gives 0.
    float LININT(float x1, float x2, float x, float y1, float y2);
    // The decimal logarithm; 0 for 0 and negative values.
    static float LOG10(float value);

private:
    MainServices& m_main;
};

} // namespace plova
