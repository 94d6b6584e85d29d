#pragma once
// What the extractor tells: a line on standard output for each entry it
// unpacks, a line on standard error for each one it cannot. A console takes
// every write as a round trip (milliseconds each under Wine), so the lines
// of the entries are gathered and written a batch at a time, at least every
// IntervalloMs so that a person watching still sees them go by; what is
// gathered goes out before a failure is told, so the two read in order.
#ifdef __MINGW_PRINTF_FORMAT
#define USCITA_FORMATO __attribute__((format(__MINGW_PRINTF_FORMAT, 1, 2)))
#else
#define USCITA_FORMATO __attribute__((format(printf, 1, 2)))
#endif

namespace estrattore::uscita {

inline constexpr int IntervalloMs = 200;

// Before the first line; what is gathered goes out when the program ends.
void Avvia();
// A line of progress on standard output.
void Riga(const char* formato, ...) USCITA_FORMATO;
// A failure on standard error, after the progress told so far.
void Errore(const char* formato, ...) USCITA_FORMATO;

}  // namespace estrattore::uscita
