#pragma once
// Copies that reach the disk together, not one by one. CopiaFile writes
// each copy without waiting for the disk and notes it here; the volumes
// that hold them are flushed once, in the background from
// AvviaSalvataggioCopie on, and every deletion waits for that flush first,
// so a source goes only when its copy is safe.
#include <functional>
#include <string>

namespace noce::win32 {

// A copy in place under its name, not yet known to be on the disk.
void CopiaDaSalvare(const std::wstring& percorso);
// Starts flushing, in the background, the copies noted so far.
void AvviaSalvataggio();
// Waits for a flush under way, then flushes the copies noted since. Throws
// the runtime's error when the disk refuses one.
void SalvaCopie();

// For the tests: called with each thing flushed, the volume
// ("\\.\C:") or, where the volume cannot be flushed, each copy.
void OsservaSalvataggio(std::function<void(const std::wstring&)> osservatore);

}  // namespace noce::win32
