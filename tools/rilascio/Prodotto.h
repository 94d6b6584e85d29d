#pragma once
// The publisher's product folder: what the archive will hold, under the
// names the extractor will give it on the customer's machine.
#include <filesystem>
#include <string>
#include <vector>

namespace rilascio {

struct VoceProdotto {
    std::string nome;                // inside the archive, "/" between folders
    std::filesystem::path percorso;  // on this machine
    bool cartella = false;
    bool eseguibile = false;  // any execute bit: the extractor keeps it
};

struct Prodotto {
    std::vector<VoceProdotto> voci;  // sorted by name, byte by byte
    std::vector<std::string> problemi;
};

// Every file and folder below `cartella`. A name the extractor would refuse,
// one that is not UTF-8, two names Windows would take for one, a link or a
// special file is a problem: the archive could not give the customer what
// the folder holds.
Prodotto LeggiProdotto(const std::filesystem::path& cartella);

}  // namespace rilascio
