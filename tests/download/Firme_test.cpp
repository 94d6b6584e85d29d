// The publisher's signature where the installer checks it itself: the
// downloader it fetches, and the files kept from an earlier attempt. The
// tables are the Windows build's too (tests/win32).
#include "Installatore.h"
#include "support/CasiFirma.h"

namespace noce::prova {

TEST(Firme, TheBootstrapKeepsNothingThePublisherDidNotSign) { firme::BootstrapRifiuta<Installatore>(); }

TEST(Firme, AKeptFileIsUsedOnlyWithItsSignature) { firme::ConservatiRifiutati<Installatore>(); }

}  // namespace noce::prova
