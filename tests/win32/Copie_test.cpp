// The copies on Windows: each written beside its destination and renamed
// into place, so its name never shows a part of it; none flushed on its
// own, all of them on the disk before the first deletion that follows.
#include <gtest/gtest.h>

#include "AiutiWin.h"
#include "platform/Sistema.h"
#include "platform/win32/FileWin.h"
#include "platform/win32/SalvataggioCopie.h"

#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

namespace noce::prova {

namespace {

// What the layer flushes, as it flushes it, and whether `sorgente` was
// still there at that moment.
class Salvataggi {
public:
    explicit Salvataggi(std::wstring sorgente) : sorgente_(std::move(sorgente)) {
        win32::OsservaSalvataggio([this](const std::wstring& cosa) {
            std::lock_guard<std::mutex> l(m_);
            if (attesa_) Sleep(attesa_);
            cose_.insert(cosa);
            sorgentePresente_ = sorgentePresente_ && GetFileAttributesW(sorgente_.c_str()) != INVALID_FILE_ATTRIBUTES;
        });
    }
    ~Salvataggi() { win32::OsservaSalvataggio({}); }
    std::set<std::wstring> Cose() {
        std::lock_guard<std::mutex> l(m_);
        return cose_;
    }
    bool SorgentePresente() {
        std::lock_guard<std::mutex> l(m_);
        return sorgentePresente_;
    }
    void Svuota() {
        std::lock_guard<std::mutex> l(m_);
        cose_.clear();
    }
    void Rallenta(DWORD ms) { attesa_ = ms; }

private:
    std::wstring sorgente_;
    std::mutex m_;
    std::set<std::wstring> cose_;
    bool sorgentePresente_ = true;
    std::atomic<DWORD> attesa_{0};
};

// The volume flushed for a folder ("\\.\C:"), where the volume can be.
std::wstring VolumeDi(const std::wstring& cartella) {
    wchar_t radice[MAX_PATH + 1];
    if (!GetVolumePathNameW(cartella.c_str(), radice, MAX_PATH + 1)) return {};
    return L"\\\\.\\" + std::wstring(radice).substr(0, 2);
}

// Every name in a folder, hidden ones included.
std::set<std::wstring> Voci(const std::wstring& cartella) {
    std::set<std::wstring> voci;
    WIN32_FIND_DATAW d;
    HANDLE h = FindFirstFileW((cartella + L"\\*").c_str(), &d);
    if (h == INVALID_HANDLE_VALUE) return voci;
    do {
        const std::wstring n = d.cFileName;
        if (n != L"." && n != L"..") voci.insert(n);
    } while (FindNextFileW(h, &d));
    FindClose(h);
    return voci;
}

}  // namespace

TEST(Copie, WrittenInAHiddenFolderOfTheirOwnBesideTheDestinationsFolder) {
    // Under Wine each new name in a folder costs a read of all of it: the
    // copy is written where few names are, and only its rename meets the
    // destination's folder. Where that hidden folder cannot serve, beside.
    const std::wstring nascosta = L".noce-" + std::to_wstring(GetCurrentProcessId());
    struct Caso {
        const char* nome;
        std::function<void(const CartellaTemporanea&)> prepara;
        bool inDisparte;
    };
    const Caso casi[] = {
        {"the hidden folder made for it", [](const CartellaTemporanea&) {}, true},
        {"its name taken by a file", [&](const CartellaTemporanea& t) { ScriviByte(t.W() + L"\\" + nascosta, "x"); },
         false},
        {"the hidden folder removed since the last copy",
         [&](const CartellaTemporanea& t) {
             ScriviByte(t.W("a.txt"), "a");
             sistema::CopiaFile(t("a.txt"), t("dentro\\prima.txt"));
             ASSERT_TRUE(RemoveDirectoryW((t.W() + L"\\" + nascosta).c_str()));
         },
         false},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        CartellaTemporanea t;
        sistema::CreaCartella(t("dentro"));
        caso.prepara(t);
        const std::set<std::wstring> dentroPrima = Voci(t.W("dentro")), fuoriPrima = Voci(t.W());
        std::set<std::wstring> dentroDurante, fuoriDurante;
        win32::SostituisciSenzaSalvare(t.W("dentro\\copia.txt"), [&](HANDLE h) {
            win32::ScriviTuttoWin(h, "copia", 5);
            dentroDurante = Voci(t.W("dentro"));
            fuoriDurante = Voci(t.W());
        });
        EXPECT_EQ(LeggiFile(t.W("dentro\\copia.txt")), "copia");
        if (caso.inDisparte) {
            EXPECT_EQ(dentroDurante, dentroPrima) << "a temporary file in the destination's folder";
            std::set<std::wstring> attese = fuoriPrima;
            attese.insert(nascosta);
            EXPECT_EQ(fuoriDurante, attese);
            EXPECT_EQ(Voci(t.W() + L"\\" + nascosta), std::set<std::wstring>{}) << "a temporary file left behind";
        } else {
            EXPECT_EQ(dentroDurante.size(), dentroPrima.size() + 1) << "not beside its destination";
        }
        // The copies done, their folders go with them.
        sistema::AvviaSalvataggioCopie();
        EXPECT_EQ(Voci(t.W()), fuoriPrima);
        std::set<std::wstring> dentroDopo = dentroPrima;
        dentroDopo.insert(L"copia.txt");
        EXPECT_EQ(Voci(t.W("dentro")), dentroDopo);
        sistema::EliminaFile(t("dentro\\copia.txt"));
    }
}

TEST(Copie, ACopyThatFailsLeavesNothingInItsHiddenFolderNorUnderItsName) {
    CartellaTemporanea t;
    sistema::CreaCartella(t("dentro"));
    const std::wstring nascosta = t.W() + L"\\.noce-" + std::to_wstring(GetCurrentProcessId());
    struct Rotto {};
    EXPECT_THROW(win32::SostituisciSenzaSalvare(t.W("dentro\\copia.txt"),
                                                [&](HANDLE h) {
                                                    win32::ScriviTuttoWin(h, "meta", 4);
                                                    throw Rotto{};
                                                }),
                 Rotto);
    EXPECT_EQ(Voci(t.W("dentro")), std::set<std::wstring>{});
    EXPECT_EQ(Voci(nascosta), std::set<std::wstring>{});
    sistema::AvviaSalvataggioCopie();
    EXPECT_EQ(Voci(t.W()), std::set<std::wstring>{L"dentro"});
}

TEST(Copie, ACopysNameShowsTheOldFileOrTheWholeNewOneNeverAPart) {
    CartellaTemporanea t;
    const std::string uno(32 << 20, '1'), due(24 << 20, '2');
    ScriviByte(t.W("uno.dat"), uno);
    ScriviByte(t.W("due.dat"), due);
    ScriviByte(t.W("copia.dat"), "vecchio");
    const std::wstring copia = t.W("copia.dat");
    std::atomic<bool> fine{false};
    std::atomic<int> viste{0}, inParte{0};
    std::thread osservatore([&] {
        while (!fine) {
            WIN32_FILE_ATTRIBUTE_DATA d;
            // The name never goes, not even for a moment.
            const bool c = GetFileAttributesExW(copia.c_str(), GetFileExInfoStandard, &d);
            if (!c || (d.nFileSizeLow != 7 && d.nFileSizeLow != uno.size() && d.nFileSizeLow != due.size())) ++inParte;
            ++viste;
        }
    });
    for (const char* sorgente : {"uno.dat", "due.dat", "uno.dat"}) sistema::CopiaFile(t(sorgente), t("copia.dat"));
    fine = true;
    osservatore.join();
    EXPECT_GT(viste, 0);
    EXPECT_EQ(inParte, 0);
    EXPECT_TRUE(LeggiFile(copia) == uno);
    // No temporary file left, hidden or not.
    EXPECT_EQ(sistema::Elenco(t(), [](const sistema::VoceCartella&) { return true; }),
              (std::vector<std::string>{"copia.dat", "due.dat", "uno.dat"}));
}

TEST(Copie, CopiesReachTheDiskTogetherBeforeTheFirstDeletion) {
    CartellaTemporanea t;
    sistema::CreaCartella(t("sotto"));
    for (const char* nome : {"a.txt", "b.txt", "c.txt", "d.txt"}) ScriviByte(t.W(nome), nome);
    Salvataggi salvati(t.W("a.txt"));
    // Either the volume or, where it cannot be flushed (without the rights,
    // or under Wine), each copy.
    auto salvate = [&](std::set<std::wstring> copie) {
        std::set<std::wstring> visti = salvati.Cose();
        EXPECT_TRUE(visti == copie || visti == std::set<std::wstring>{VolumeDi(t.W())}) << visti.size() << " flushed";
    };

    sistema::CopiaFile(t("a.txt"), t("sotto\\a.txt"));
    sistema::CopiaFile(t("b.txt"), t("sotto\\b.txt"));
    EXPECT_TRUE(salvati.Cose().empty()) << "a copy is not flushed on its own";
    sistema::EliminaFile(t("a.txt"));
    salvate({t.W("sotto\\a.txt"), t.W("sotto\\b.txt")});
    EXPECT_TRUE(salvati.SorgentePresente()) << "the source went before its copy was flushed";

    // Nothing copied since: nothing more to flush.
    salvati.Svuota();
    sistema::EliminaFile(t("b.txt"));
    EXPECT_TRUE(salvati.Cose().empty());

    // Started in the background, the flush is waited for by the deletion
    // and by the removal of a folder.
    struct Caso {
        const char* nome;
        std::function<void()> elimina;
    };
    const Caso casi[] = {
        {"a file deleted", [&] { sistema::EliminaFile(t("c.txt")); }},
        {"a folder removed", [&] { sistema::RimuoviCartella(t("vuota")); }},
    };
    sistema::CreaCartella(t("vuota"));
    salvati.Rallenta(300);
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        salvati.Svuota();
        sistema::CopiaFile(t("d.txt"), t("sotto\\d.txt"));
        sistema::AvviaSalvataggioCopie();
        caso.elimina();
        salvate({t.W("sotto\\d.txt")});
    }
}

TEST(Copie, AFlushThatFailsHoldsBackEveryDeletionUntilItSucceeds) {
    // A copy another program holds, sharing no writes, cannot be flushed on
    // its own; where the volume is flushed (with the rights, outside Wine)
    // no flush fails and every deletion goes through.
    struct Caso {
        const char* nome;
        bool inSottofondo;
    };
    const Caso casi[] = {{"flushed by the deletion", false}, {"flushed in the background", true}};
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        CartellaTemporanea t;
        ScriviByte(t.W("a.txt"), "a");
        Salvataggi salvati(t.W("a.txt"));
        sistema::CopiaFile(t("a.txt"), t("copia.txt"));
        HANDLE tenuta = CreateFileW(t.W("copia.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(tenuta, INVALID_HANDLE_VALUE);
        if (caso.inSottofondo) sistema::AvviaSalvataggioCopie();
        bool volume = false;
        for (int prova = 0; prova < 2; ++prova) {
            try {
                sistema::EliminaFile(t("a.txt"));
                volume = true;
                break;
            } catch (const ErroreRuntime& e) {
                EXPECT_EQ(e.Numero(), err::AutorizzazioneNegata) << "attempt " << prova;
                EXPECT_TRUE(sistema::EsisteFile(t("a.txt"))) << "the source went with its copy unflushed";
            }
        }
        CloseHandle(tenuta);
        if (volume) {
            EXPECT_EQ(salvati.Cose(), std::set<std::wstring>{VolumeDi(t.W())});
            continue;
        }
        sistema::EliminaFile(t("a.txt"));
        EXPECT_EQ(salvati.Cose(), std::set<std::wstring>{t.W("copia.txt")});
        EXPECT_FALSE(sistema::EsisteFile(t("a.txt")));
    }
}

}  // namespace noce::prova
