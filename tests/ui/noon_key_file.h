// The key file the window tests open: `vulo-table --clock 12:00:00.000 --tick 1 --output FILE`, check code
// tjayx zlhio. bavff stands at Seite 8, Zeile 21, Spalte 1 and Seite 10, Zeile 1, Spalte 9; bbkcy at
// Seite 5, Zeile 1, Spalte 4 and Seite 6, Zeile 45, Spalte 3.
#pragma once

#include "generator/clock_source.h"
#include "generator/code_table.h"
#include "generator/step_random.h"
#include "generator/table_text.h"
#include "keyfile/key_file_layout.h"
#include "tests/support/worked_examples.h"

#include <string>

inline std::string noonKeyFileBytes() {
    vulo::SteppingClock clock(vulo::worked::Noon, 1);
    vulo::TStepRandom random(clock);
    const vulo::GeneratedTable generated = vulo::GenerateTable(vulo::TCodeGroup{{0, 0, 0, 0, 0}}, random);
    return vulo::keyfile::keyFileText(vulo::RenderTableText(generated.table));
}
