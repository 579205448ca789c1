// Synthetic reflection scans for the fit tests, and an independent double-precision reference
// fit of the same model (Levenberg-Marquardt with a numerical Jacobian).
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "include/shared.h"

namespace scan_model {

constexpr double PI = 3.14159265358979323846;
constexpr double L1 = 0.70930;  // Mo K-alpha1
constexpr double L2 = 0.71359;  // Mo K-alpha2

// Parameters in the fit's order: background, FWHM, intensity, position, eta, Iratio.
using Params = std::array<double, 6>;

// Unit-area pseudo-Voigt of full width at half maximum g (degrees).
inline double pv(double x, double x0, double eta, double g) {
    const double d = x - x0;
    const double lor = (2.0 / (PI * g)) / (1.0 + 4.0 * d * d / (g * g));
    const double gau = (2.0 / g) * std::sqrt(std::log(2.0) / PI) * std::exp(-4.0 * std::log(2.0) * d * d / (g * g));
    return eta * lor + (1.0 - eta) * gau;
}

// Omega offset of the alpha2 peak for the setting 2theta (degrees).
inline double alpha2_offset(double tth, double l1 = L1, double l2 = L2) {
    const double th = tth / 2.0 * PI / 180.0;
    return std::asin(l2 / l1 * std::sin(th)) * 180.0 / PI - tth / 2.0;
}

struct Scan {
    std::vector<double> x, y;
    double tth = 40.0;
    double delta = 0.0;  // alpha2 offset; 0 and no alpha2 when one component
    bool two = true;
};

inline double model(const Scan& s, const Params& p, double x) {
    double v = pv(x, p[3], p[4], p[1]);
    if (s.two) v += p[5] * pv(x, p[3] + s.delta, p[4], p[1]);
    return p[0] + p[2] * v;
}

// A scan of n steps centred on omega 0 with the given step width; Poisson noise from the seed
// (seed 0: the model itself, without noise).
inline Scan make(const Params& truth, int n, double step, double tth, unsigned seed, bool two = true) {
    Scan s;
    s.tth = tth;
    s.two = two;
    s.delta = two ? alpha2_offset(tth) : 0.0;
    std::mt19937 gen(seed);
    for (int i = 0; i < n; ++i) {
        const double x = (i - (n - 1) / 2.0) * step;
        const double mu = model(s, truth, x);
        s.x.push_back(x);
        if (seed == 0) {
            s.y.push_back(std::round(mu));
        } else {
            std::poisson_distribution<long> pd(mu);
            s.y.push_back(double(pd(gen)));
        }
    }
    return s;
}

// Puts a scan into the current reflection and the wavelengths into WAVES, as the reader would.
inline void load(const Scan& s) {
    REFLN.NSTEP = int(s.x.size());
    REFLN.CMAX = 0;
    REFLN.IMAX = 1;
    for (int i = 1; i <= REFLN.NSTEP; ++i) {
        REFLN.XPOS(i) = float(s.x[i - 1]);
        REFLN.COUNTS(i) = float(s.y[i - 1]);
        if (REFLN.COUNTS(i) > REFLN.CMAX) {
            REFLN.CMAX = REFLN.COUNTS(i);
            REFLN.IMAX = i;
        }
    }
    REFLN.STEP = float(s.x.size() > 1 ? s.x[1] - s.x[0] : 0.0);
    REFLN.SCALE = 1.0f;
    REFLN.ANGL(1) = float(s.tth);
    REFLN.ANGL(2) = 0.0f;
    REFLN.DOMA2 = float(s.delta);
    REFLN.DOMONO = 0.0f;
    WAVES.WAVE(1) = float(L1);
    WAVES.WAVE(2) = s.two ? float(L2) : 0.0f;
}

struct RefFit {
    Params p{};
    Params esd{};
    double chi2 = 0;
    bool ok = false;
};

// Weighted least squares (weights 1 / (counts + 1)) of the parameters flagged in `ref`,
// Levenberg-Marquardt on a central-difference Jacobian, everything in double.
inline RefFit reference_fit(const Scan& s, Params p, const std::array<int, 6>& ref) {
    std::vector<int> idx;
    for (int j = 0; j < 6; ++j)
        if (ref[j]) idx.push_back(j);
    const int m = int(idx.size());
    const int n = int(s.x.size());
    auto cost = [&](const Params& q) {
        double c = 0;
        for (int i = 0; i < n; ++i) {
            const double r = s.y[i] - model(s, q, s.x[i]);
            c += r * r / (s.y[i] + 1.0);
        }
        return c;
    };
    auto normal = [&](const Params& q, std::vector<double>& A, std::vector<double>& g) {
        A.assign(m * m, 0.0);
        g.assign(m, 0.0);
        std::vector<double> J(m);
        for (int i = 0; i < n; ++i) {
            for (int a = 0; a < m; ++a) {
                const int j = idx[a];
                const double h = 1e-6 * std::max(1.0, std::fabs(q[j]));
                Params qp = q, qm = q;
                qp[j] += h;
                qm[j] -= h;
                J[a] = (model(s, qp, s.x[i]) - model(s, qm, s.x[i])) / (2 * h);
            }
            const double w = 1.0 / (s.y[i] + 1.0);
            const double r = s.y[i] - model(s, q, s.x[i]);
            for (int a = 0; a < m; ++a) {
                g[a] += w * r * J[a];
                for (int b = 0; b < m; ++b) A[a * m + b] += w * J[a] * J[b];
            }
        }
    };
    // Solves M x = rhs in place (Gauss-Jordan with partial pivoting); returns the inverse in M.
    auto invert = [&](std::vector<double>& M) {
        std::vector<double> I(m * m, 0.0);
        for (int a = 0; a < m; ++a) I[a * m + a] = 1.0;
        for (int k = 0; k < m; ++k) {
            int p2 = k;
            for (int i = k + 1; i < m; ++i)
                if (std::fabs(M[i * m + k]) > std::fabs(M[p2 * m + k])) p2 = i;
            if (M[p2 * m + k] == 0.0) return false;
            for (int j = 0; j < m; ++j) {
                std::swap(M[k * m + j], M[p2 * m + j]);
                std::swap(I[k * m + j], I[p2 * m + j]);
            }
            const double d = M[k * m + k];
            for (int j = 0; j < m; ++j) {
                M[k * m + j] /= d;
                I[k * m + j] /= d;
            }
            for (int i = 0; i < m; ++i) {
                if (i == k) continue;
                const double f = M[i * m + k];
                for (int j = 0; j < m; ++j) {
                    M[i * m + j] -= f * M[k * m + j];
                    I[i * m + j] -= f * I[k * m + j];
                }
            }
        }
        M = I;
        return true;
    };

    RefFit out;
    double lambda = 1e-3;
    double c = cost(p);
    std::vector<double> A, g;
    for (int it = 0; it < 500; ++it) {
        normal(p, A, g);
        std::vector<double> M = A;
        for (int a = 0; a < m; ++a) M[a * m + a] *= 1.0 + lambda;
        if (!invert(M)) return out;
        Params q = p;
        for (int a = 0; a < m; ++a) {
            double d = 0;
            for (int b = 0; b < m; ++b) d += M[a * m + b] * g[b];
            q[idx[a]] += d;
        }
        const double cq = cost(q);
        if (cq < c) {
            const bool done = (c - cq) < 1e-12 * c;
            p = q;
            c = cq;
            lambda = std::max(lambda / 10, 1e-12);
            if (done) break;
        } else {
            lambda *= 10;
            if (lambda > 1e12) break;
        }
    }
    normal(p, A, g);
    if (!invert(A)) return out;
    out.p = p;
    out.chi2 = c / (n - m);
    for (int a = 0; a < m; ++a) out.esd[idx[a]] = std::sqrt(std::max(out.chi2, 1.0) * A[a * m + a]);
    out.ok = true;
    return out;
}

// The program's own fit carried out in double precision: the same model (the peak shapes with
// the fit's constants, the Gaussian cut off beyond six widths), the same derivatives (the alpha2
// part of the position derivative weighed by F = ratio cos(x0) / cos(x0 + delta), the angles
// divided by 57.29578, as the fit defines it), the same weights 1 / (counts + 1) and the same
// damping (0.1 per cycle up to 0.7). Its fixed point is where that iteration comes to rest, which
// is not the least-squares solution where F is far from 1. Parameters flagged in `held` stay
// in the normal equations but keep their start values: the rest of the fit as it settles about
// a value that 32-bit arithmetic cannot bring closer. Ends when every full shift of a moving
// parameter is below 1E-7 esd (ok), or after `cycles` cycles.
struct SameFit {
    Params p{};
    Params esd{};
    bool ok = false;
};
inline SameFit same_fit_in_double(const Scan& s, double ratio, Params p, const std::array<int, 6>& ref,
                                  const std::array<int, 6>& held = {}, bool alpha2_as_float = false,
                                  int cycles = 2000) {
    constexpr double RAD = double(57.29578f);
    auto voigt = [](double x, double x0, double eta, double w, double& dt, double& dg, double& de) {
        const double d = x - x0;
        const double c = double(1.6651092f);
        double g = 0, gx = 0, gw = 0;
        if (!(std::fabs(d) / w > 6.0)) {
            const double t = c * d / w;
            g = double(0.9394373f) * std::exp(-t * t) / w;
            gx = 2.0 * c * c * d * g / (w * w);
            gw = g * (2.0 * t * t - 1.0) / w;
        }
        const double k = double(0.6366197f);
        const double q = 4.0 * d * d + w * w;
        const double l = k * w / q, lx = 8.0 * k * w * d / (q * q), lw = k * (4.0 * d * d - w * w) / (q * q);
        dt = eta * lx + (1.0 - eta) * gx;
        dg = eta * lw + (1.0 - eta) * gw;
        de = l - g;
        return eta * l + (1.0 - eta) * g;
    };
    std::vector<int> idx;
    for (int j = 0; j < 6; ++j)
        if (ref[j]) idx.push_back(j);
    const int m = int(idx.size());
    const int n = int(s.x.size());
    SameFit out;
    for (int cyc = 1; cyc <= cycles; ++cyc) {
        const double damp = std::min(0.1 * cyc, 0.7);
        const double th1 = p[3];
        const double th2 = alpha2_as_float ? double(float(p[3]) + float(s.delta)) : p[3] + s.delta;
        const double f = s.two ? ratio * std::cos(th1 / RAD) / std::cos(th2 / RAD) : 0.0;
        std::vector<double> a(m * m, 0.0), b(m, 0.0);
        double sum = 0.0;
        for (int i = 0; i < n; ++i) {
            double t1, g1, e1, t2 = 0, g2 = 0, e2 = 0;
            const double p1 = voigt(s.x[i], th1, p[4], p[1], t1, g1, e1);
            const double p2 = s.two ? voigt(s.x[i], th2, p[4], p[1], t2, g2, e2) : 0.0;
            const double s1 = p1 + p[5] * p2;
            const double yy = s.y[i] + 1.0;
            const double w = yy > 0 ? 1.0 / yy : 1.0;
            const double r = s.y[i] - (p[2] * s1 + p[0]);
            const double d[6] = {1.0, p[2] * (g1 + p[5] * g2), s1, p[2] * (t1 + p[5] * t2 * f), p[2] * (e1 + p[5] * e2),
                                 p[2] * p2};
            for (int u = 0; u < m; ++u) {
                b[u] += w * r * d[idx[u]];
                for (int v = 0; v < m; ++v) a[u * m + v] += w * d[idx[u]] * d[idx[v]];
            }
            sum += w * r * r;
        }
        // The inverse of the normal matrix, Gauss-Jordan with partial pivoting.
        std::vector<double> inv(m * m, 0.0);
        for (int u = 0; u < m; ++u) inv[u * m + u] = 1.0;
        for (int k = 0; k < m; ++k) {
            int piv = k;
            for (int i = k + 1; i < m; ++i)
                if (std::fabs(a[i * m + k]) > std::fabs(a[piv * m + k])) piv = i;
            if (a[piv * m + k] == 0.0) return out;
            for (int j = 0; j < m; ++j) {
                std::swap(a[k * m + j], a[piv * m + j]);
                std::swap(inv[k * m + j], inv[piv * m + j]);
            }
            const double dk = a[k * m + k];
            for (int j = 0; j < m; ++j) {
                a[k * m + j] /= dk;
                inv[k * m + j] /= dk;
            }
            for (int i = 0; i < m; ++i) {
                if (i == k) continue;
                const double fk = a[i * m + k];
                for (int j = 0; j < m; ++j) {
                    a[i * m + j] -= fk * a[k * m + j];
                    inv[i * m + j] -= fk * inv[k * m + j];
                }
            }
        }
        const double scale = std::max(sum / (n - m), 1.0);
        bool still = false;
        Params shift{};
        for (int u = 0; u < m; ++u) {
            double sh = 0.0;
            for (int v = 0; v < m; ++v) sh += inv[u * m + v] * b[v];
            shift[idx[u]] = sh;
            out.esd[idx[u]] = std::sqrt(scale * inv[u * m + u]);
            if (!held[idx[u]] && std::fabs(sh) > 1e-7 * out.esd[idx[u]]) still = true;
        }
        if (!still && cyc > 1) {
            out.p = p;
            out.ok = true;
            return out;
        }
        for (int u = 0; u < m; ++u)
            if (!held[idx[u]]) p[idx[u]] += damp * shift[idx[u]];
    }
    out.p = p;
    return out;
}

}  // namespace scan_model
