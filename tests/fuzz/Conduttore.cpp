// Feeds a fuzz target, for the seconds given, inputs of every length up to 4 KiB: random
// bytes, and random bytes over printable text with the characters the readers care
// about. Deterministic: the same seed every run.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dati, std::size_t quanti);

int main(int argc, char **argv) {
    const double secondi = argc > 1 ? std::atof(argv[1]) : 3;
    std::mt19937 caso(20261215);
    const char testo[] = "[]=\r\n;$argon2id$v=19$m=65536,t=2,p=1$ \xC3\xA8\xFF" "\x00" "abc0123456789Campo 01"
                         "#?.,%E+-dmyhsAM/PM@\"\\_*<>General"
                         "\xE2\x82\xAC\xC5\x93\xCC\x80\xF0\x9F\x98\x80\xC2\x81\xED\xA0\xE0";
    const auto fine = std::chrono::steady_clock::now() + std::chrono::duration<double>(secondi);
    std::vector<std::uint8_t> dati;
    long prove = 0;
    while (std::chrono::steady_clock::now() < fine) {
        dati.resize(caso() % 4097);
        const bool comeTesto = caso() % 2 == 0;
        for (auto &b : dati)
            b = comeTesto ? std::uint8_t(testo[caso() % (sizeof testo - 1)]) : std::uint8_t(caso());
        LLVMFuzzerTestOneInput(dati.data(), dati.size());
        ++prove;
    }
    std::printf("%ld inputs, no failure\n", prove);
    return 0;
}
