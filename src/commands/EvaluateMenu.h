#pragma once

namespace plova {

class frmMAIN;

// The Evaluate menu (mnuAUSWERTEN). Every time it opens, before its items drop down, mnuAUSWERTEN_Click
// decides from the active samples which page-building commands it offers and makes the rows they rely on:
//
//     active samples  Eingabegrafik  Berechnen            MBerechnen  FBerechnen           Neuberechnen
//     none            off            off                  off         off                  off
//     one             on             on unless BONEU      off         off when BONEU       on
//     two or more     off            off                  on          off                  off
//
// One sample without an A1 row gets one with BONEU true (it must be built with Neuberechnen first);
// several samples get the multi-sample record: E1 row 0 "M" / "Mehrfachauswertung" and its A1 row, each
// made once. The handler does not mark the project changed.
void installEvaluateMenu(frmMAIN& main);

// The menu's opening handler; a failure shows the box titled with the menu's caption, OK goes on with the
// next step, Cancel leaves the items as far as they were set.
void mnuAUSWERTEN_Click(frmMAIN& main);

} // namespace plova
