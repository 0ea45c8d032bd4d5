// Feeds a fuzz target, for the seconds given, inputs of every length up to 4 KiB: random
// bytes, and random bytes over printable text with the characters the readers care
// about; and, when folders of seeds are given (files the readers meet: the fixtures), each
// seed changed in a few places, cut or grown. Deterministic: the same seed every run.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <random>
#include <sys/stat.h>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dati, std::size_t quanti);

namespace {

void semi(const char *cartella, std::vector<std::vector<std::uint8_t>> &s) {
    DIR *d = ::opendir(cartella);
    if (!d)
        return;
    while (const dirent *e = ::readdir(d)) {
        const std::string nome = std::string(cartella) + "/" + e->d_name;
        struct stat st {};
        if (e->d_name[0] == '.' || ::stat(nome.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        std::ifstream f(nome, std::ios::binary);
        s.emplace_back(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    ::closedir(d);
}

} // namespace

int main(int argc, char **argv) {
    const double secondi = argc > 1 ? std::atof(argv[1]) : 3;
    std::vector<std::vector<std::uint8_t>> iniziali;
    for (int k = 2; k < argc; ++k)
        semi(argv[k], iniziali);
    std::mt19937 caso(20261215);
    const char testo[] = "[]=\r\n;$argon2id$v=19$m=65536,t=2,p=1$ \xC3\xA8\xFF" "\x00" "abc0123456789Campo 01"
                         "#?.,%E+-dmyhsAM/PM@\"\\_*<>General"
                         "\xE2\x82\xAC\xC5\x93\xCC\x80\xF0\x9F\x98\x80\xC2\x81\xED\xA0\xE0";
    const auto fine = std::chrono::steady_clock::now() + std::chrono::duration<double>(secondi);
    std::vector<std::uint8_t> dati;
    long prove = 0;
    while (std::chrono::steady_clock::now() < fine) {
        if (!iniziali.empty() && caso() % 2 == 0) {
            dati = iniziali[caso() % iniziali.size()];
            for (int k = 1 + int(caso() % 8); k > 0 && !dati.empty(); --k) {
                const std::size_t dove = caso() % dati.size();
                switch (caso() % 4) {
                case 0: dati.resize(dove); break;
                case 1: dati.insert(dati.begin() + long(dove), std::uint8_t(caso())); break;
                default: dati[dove] ^= std::uint8_t(1 + caso() % 255); break;
                }
            }
        } else {
            dati.resize(caso() % 4097);
            const bool comeTesto = caso() % 2 == 0;
            for (auto &b : dati)
                b = comeTesto ? std::uint8_t(testo[caso() % (sizeof testo - 1)]) : std::uint8_t(caso());
        }
        LLVMFuzzerTestOneInput(dati.data(), dati.size());
        ++prove;
    }
    std::printf("%ld inputs, no failure\n", prove);
    return 0;
}
