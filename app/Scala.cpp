// Resampling a picture one axis at a time.
#include "Scala.h"

#include <algorithm>
#include <cmath>

namespace noce {

namespace {

struct Peso {
    int da;  // the source pixel
    double quanto;
};

// For each of the N target pixels of an axis, the source pixels of the n
// it is made of, with their weights.
std::vector<std::vector<Peso>> Pesi(int n, int N) {
    std::vector<std::vector<Peso>> pesi(static_cast<std::size_t>(N));
    const double r = static_cast<double>(n) / N;  // source pixels per target pixel
    for (int i = 0; i < N; ++i) {
        auto& p = pesi[static_cast<std::size_t>(i)];
        if (N % n == 0) {
            p.push_back({i / (N / n), 1.0});
        } else if (N > n) {
            // Centres line up: the target's centre falls between two sources.
            const double s = (i + 0.5) * r - 0.5;
            const int a = static_cast<int>(std::floor(s));
            const double f = s - a;
            p.push_back({std::clamp(a, 0, n - 1), 1.0 - f});
            p.push_back({std::clamp(a + 1, 0, n - 1), f});
        } else {
            const double x0 = i * r, x1 = (i + 1) * r;
            for (int k = static_cast<int>(std::floor(x0)); k < n && k < x1; ++k) {
                const double coperto = std::min<double>(x1, k + 1) - std::max<double>(x0, k);
                if (coperto > 0) p.push_back({k, coperto / r});
            }
        }
    }
    return pesi;
}

}  // namespace

std::vector<std::uint8_t> Scala(const std::uint8_t* pixel, int w, int h, int W, int H) {
    if (w <= 0 || h <= 0 || W <= 0 || H <= 0) return {};
    const auto orizzontali = Pesi(w, W), verticali = Pesi(h, H);
    // Across first, into a row of doubles per source row; then down.
    std::vector<double> mezzo(static_cast<std::size_t>(h) * W * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < W; ++x)
            for (const Peso& p : orizzontali[static_cast<std::size_t>(x)])
                for (int c = 0; c < 4; ++c)
                    mezzo[(static_cast<std::size_t>(y) * W + x) * 4 + c] +=
                        p.quanto * pixel[(static_cast<std::size_t>(y) * w + p.da) * 4 + c];
    std::vector<std::uint8_t> fuori(static_cast<std::size_t>(H) * W * 4);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            for (int c = 0; c < 4; ++c) {
                double v = 0;
                for (const Peso& p : verticali[static_cast<std::size_t>(y)])
                    v += p.quanto * mezzo[(static_cast<std::size_t>(p.da) * W + x) * 4 + c];
                fuori[(static_cast<std::size_t>(y) * W + x) * 4 + c] =
                    static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
            }
    return fuori;
}

}  // namespace noce
