#pragma once
// The folders people keep an installer in, below a drive's root or a test's
// folder, for the tests of every build: accents, blanks, runs of blanks,
// characters the console's code page lacks, names beyond Windows-1252, and
// a long path.
#include <string>
#include <vector>

namespace noce::prova {

inline std::vector<std::string> CartelleDiProva() {
    std::string lunga = "Users\\Public";
    while (lunga.size() < 150) lunga += "\\Una cartella dal nome lungo";
    return {
        "Programma di installazione",
        "Users\\Public\\Scaricati Niccolò",  // the console's code page has ò
        "Doppio  Spazio",                    // two blanks in a row
        "Users\\Public\\L’archivio",         // ’ is Windows-1252's, not the console's
        "Users\\Дмитрий\\Загрузки",          // beyond Windows-1252
        lunga,
    };
}

}  // namespace noce::prova
