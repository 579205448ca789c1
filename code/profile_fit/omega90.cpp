// The profile fit near omega 90: which scans it fits with the model's own position derivative,
// and its judgement of a doublet that lies across omega 90.
//
// Elsewhere the position derivative of the fit weighs the alpha2 peak by F = ratio cos(x0) /
// cos(x0 + delta). Near omega 90 (or -90, or any odd multiple) F is far from 1, and where the
// alpha1 and alpha2 peaks lie on either side of it F is negative or passes a pole: a fit with it
// comes to rest away from the least-squares solution of the model, with esds that can be a
// hundredth or a hundred times the real ones. A scan near omega 90 is therefore fitted with the
// model's own derivative (the alpha2 peak moving with the alpha1 peak). A fit whose
// peaks lie across omega 90 is still accepted only where it stands at the least-squares solution
// of its own model: the same model is refined in double precision (Gauss-Newton on the model's
// own derivatives, both peaks moving together) from the values the fit reached, and every
// refined value must lie within 0.1 esd, or one unit of its 32-bit last place, of that solution
// (the values other than the position: of that solution, or of the solution about the 32-bit
// position, which for the strongest peaks can lie an esd or more from the solution's own).
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "include/degrees.h"
#include "include/profile_fit.h"

namespace {

constexpr double kGaussC = double(1.6651092f);  // 2 sqrt(ln 2), the fit's constant
constexpr double kGaussN = double(0.9394373f);  // 2 sqrt(ln 2 / pi)
constexpr double kLorN = double(0.6366197f);    // 2 / pi
constexpr int kMaxIterations = 100;
constexpr int kMaxHalvings = 30;
// How far from 1 the alpha2 weight F of the position derivative may lie over a scan that is
// fitted with it: there a fit comes to rest within a few hundredths of an esd of the solution.
constexpr double kWeightNearOne = 0.05;

// The unit-area pseudo-Voigt of the fit (the Gaussian cut off beyond six widths) at d = x - x0
// and its derivatives by position, width and eta, in double.
struct VoigtD {
    double value, by_x0, by_w, by_eta;
};
VoigtD voigt(double d, double w, double eta) {
    double g = 0.0, gx = 0.0, gw = 0.0;
    if (!(std::fabs(d) / w > 6.0)) {
        const double t = kGaussC * d / w;
        g = kGaussN * std::exp(-t * t) / w;
        gx = 2.0 * kGaussC * kGaussC * d * g / (w * w);
        gw = g * (2.0 * t * t - 1.0) / w;
    }
    const double q = 4.0 * d * d + w * w;
    const double l = kLorN * w / q, lx = 8.0 * kLorN * w * d / (q * q), lw = kLorN * (4.0 * d * d - w * w) / (q * q);
    return {eta * l + (1.0 - eta) * g, eta * lx + (1.0 - eta) * gx, eta * lw + (1.0 - eta) * gw, l - g};
}

using Vec = std::array<double, NPAR>;

// One scan and the parameters refined in double: the model y = B + I [PV(x0) + R PV(x0 + delta)],
// weights 1 / (counts + 1) (1 where that is not positive), as the fit has them.
struct DoubleFit {
    const float* x;
    const float* counts;
    int n;
    double delta;
    int nv;
    int idx[NPAR];  // numbers (from 0) of the refined parameters, in parameter order

    // Weighted residual sum at p; with a and b, the normal matrix and right-hand side of the
    // refined parameters.
    double sums(const Vec& p, double* a, double* b) const {
        if (a) std::fill(a, a + nv * nv, 0.0);
        if (b) std::fill(b, b + nv, 0.0);
        double s = 0.0;
        for (int i = 0; i < n; ++i) {
            const VoigtD v1 = voigt(double(x[i]) - p[3], p[1], p[4]);
            const VoigtD v2 = voigt(double(x[i]) - (p[3] + delta), p[1], p[4]);
            const double s1 = v1.value + p[5] * v2.value;
            const double y = double(counts[i]) + 1.0;
            const double w = y > 0.0 ? 1.0 / y : 1.0;
            const double r = double(counts[i]) - (p[0] + p[2] * s1);
            s += w * r * r;
            if (!a) continue;
            const double d[NPAR] = {1.0,
                                    p[2] * (v1.by_w + p[5] * v2.by_w),
                                    s1,
                                    p[2] * (v1.by_x0 + p[5] * v2.by_x0),
                                    p[2] * (v1.by_eta + p[5] * v2.by_eta),
                                    p[2] * v2.value};
            for (int j = 0; j < nv; ++j) {
                b[j] += w * r * d[idx[j]];
                for (int k = 0; k < nv; ++k) a[j * nv + k] += w * d[idx[j]] * d[idx[k]];
            }
        }
        return s;
    }
};

// Inverts the nv x nv matrix a in place (Gauss-Jordan, partial pivoting); false when singular.
bool invert(double* a, int nv) {
    double inv[NPAR * NPAR] = {};
    for (int j = 0; j < nv; ++j) inv[j * nv + j] = 1.0;
    for (int k = 0; k < nv; ++k) {
        int piv = k;
        for (int i = k + 1; i < nv; ++i)
            if (std::fabs(a[i * nv + k]) > std::fabs(a[piv * nv + k])) piv = i;
        if (!(std::fabs(a[piv * nv + k]) > 0.0)) return false;
        for (int j = 0; j < nv; ++j) {
            std::swap(a[k * nv + j], a[piv * nv + j]);
            std::swap(inv[k * nv + j], inv[piv * nv + j]);
        }
        const double dk = a[k * nv + k];
        for (int j = 0; j < nv; ++j) {
            a[k * nv + j] /= dk;
            inv[k * nv + j] /= dk;
        }
        for (int i = 0; i < nv; ++i) {
            if (i == k) continue;
            const double f = a[i * nv + k];
            for (int j = 0; j < nv; ++j) {
                a[i * nv + j] -= f * a[k * nv + j];
                inv[i * nv + j] -= f * inv[k * nv + j];
            }
        }
    }
    std::copy(inv, inv + nv * nv, a);
    return true;
}

// Refines the parameters of f from p to the least-squares solution: Gauss-Newton steps, each
// halved until it lowers the residual sum, until none lowers it any more. ESD receives the esds
// at the solution (sqrt of max(chi2, 1) x the inverse normal matrix). False when the normal
// matrix is singular or a value is not finite.
bool refine(const DoubleFit& f, Vec& p, Vec& ESD) {
    const int nv = f.nv;
    double a[NPAR * NPAR], b[NPAR];
    double s = f.sums(p, nullptr, nullptr);
    if (!std::isfinite(s)) return false;
    for (int it = 0; it < kMaxIterations; ++it) {
        f.sums(p, a, b);
        if (!invert(a, nv)) return false;
        Vec step{};
        for (int j = 0; j < nv; ++j) {
            double sh = 0.0;
            for (int k = 0; k < nv; ++k) sh += a[j * nv + k] * b[k];
            step[f.idx[j]] = sh;
        }
        bool lowered = false;
        for (int h = 0; h < kMaxHalvings && !lowered; ++h) {
            Vec q = p;
            for (int j = 0; j < nv; ++j) q[f.idx[j]] += step[f.idx[j]];
            const double sq = f.sums(q, nullptr, nullptr);
            if (std::isfinite(sq) && sq < s) {
                lowered = s - sq > 1e-14 * s;
                p = q;
                s = sq;
                if (!lowered) break;  // the last bits of the sum: at the solution
            } else {
                for (double& v : step) v *= 0.5;
            }
        }
        if (!lowered) break;
    }
    f.sums(p, a, b);
    if (!invert(a, nv)) return false;
    const double scale = std::max(s / double(f.n - nv), 1.0);
    for (int j = 0; j < nv; ++j) {
        const double var = a[j * nv + j];
        if (!(var > 0.0) || !std::isfinite(var)) return false;
        ESD[f.idx[j]] = std::sqrt(scale * var);
        if (!std::isfinite(p[f.idx[j]])) return false;
    }
    return true;
}

double last_place(float v) {
    const float a = std::fabs(v);
    return double(std::nextafter(a, std::numeric_limits<float>::infinity()) - a);
}

}  // namespace

bool DOUBLET_STRADDLES_OMEGA90(float X0, float DELTA, float FWHM) {
    const double x0 = X0, x2 = double(X0) + double(DELTA);
    const double half = std::fabs(double(FWHM));
    const double lo = std::min(x0, x2) - half, hi = std::max(x0, x2) + half;
    if (!std::isfinite(lo) || !std::isfinite(hi)) return true;
    // The odd multiples of 90 degrees, where the cosine in F is 0: the first at or above lo.
    const double k = std::ceil((lo - 90.0) / 180.0);
    return 90.0 + 180.0 * k <= hi;
}

bool FIT_NEAR_OMEGA90(const float* XD, int NDATA, float DELTA, float RATIO) {
    if (NDATA <= 0) return false;
    double lo = XD[0], hi = XD[0];
    for (int i = 0; i < NDATA; ++i) {
        if (!std::isfinite(XD[i])) return true;
        lo = std::min(lo, double(XD[i]));
        hi = std::max(hi, double(XD[i]));
    }
    // An odd multiple of 90 degrees between the lowest alpha1 and the highest alpha2 position:
    // the first at or above the lowest.
    const double from = std::min(lo, lo + double(DELTA)), to = std::max(hi, hi + double(DELTA));
    if (!std::isfinite(from) || !std::isfinite(to)) return true;
    const double k = std::ceil((from - 90.0) / 180.0);
    if (90.0 + 180.0 * k <= to) return true;
    // Otherwise F runs monotonically over the scan (its slope has the sign of delta), so it lies
    // farthest from 1 at one of the scan's ends.
    for (const double x : {lo, hi}) {
        const double f =
            double(RATIO) * std::cos(x / double(DEG_FIT)) / std::cos((x + double(DELTA)) / double(DEG_FIT));
        if (!(std::fabs(f - 1.0) <= kWeightNearOne)) return true;
    }
    return false;
}

Omega90Road OMEGA90_ROAD(const float* XD, const float* COUNTS, int NDATA, bool TWO, float DELTA, const float* VALS,
                         const int* IREF) {
    if (!TWO) return Omega90Road::OneComponent;
    if (IREF[3] != 1) return Omega90Road::PositionHeld;
    if (!DOUBLET_STRADDLES_OMEGA90(VALS[3], DELTA, VALS[1])) return Omega90Road::ClearOfOmega90;
    DoubleFit f{XD, COUNTS, NDATA, double(DELTA), 0, {}};
    Vec at{};
    for (int j = 0; j < NPAR; ++j) {
        at[j] = VALS[j];
        if (IREF[j] == 1) f.idx[f.nv++] = j;
    }
    if (f.nv >= NDATA) return Omega90Road::NoSolutionInDouble;
    // The solution of the whole model, for the position; then the solution of the others about
    // the 32-bit position, since a position one unit of its last place away moves them with it.
    Vec best = at, esd{};
    if (!refine(f, best, esd)) return Omega90Road::NoSolutionInDouble;
    if (!(std::fabs(double(VALS[3]) - best[3]) <= 0.1 * esd[3] + last_place(VALS[3])))
        return Omega90Road::AwayFromTheSolution;
    DoubleFit about = f;
    about.nv = 0;
    for (int j = 0; j < f.nv; ++j)
        if (f.idx[j] != 3) about.idx[about.nv++] = f.idx[j];
    if (about.nv == 0) return Omega90Road::AtTheSolution;
    Vec near = at, esd_near{};
    near[3] = double(VALS[3]);
    if (!refine(about, near, esd_near)) return Omega90Road::NoSolutionInDouble;
    // Where the position's last place is an esd or more, the others may rest at either: at the
    // solution of the whole model, or where the 32-bit position moves it.
    for (int j = 0; j < about.nv; ++j) {
        const int p = about.idx[j];
        const double within = 0.1 * esd[p] + last_place(VALS[p]);
        if (!(std::fabs(double(VALS[p]) - near[p]) <= within) && !(std::fabs(double(VALS[p]) - best[p]) <= within))
            return Omega90Road::AwayFromTheSolution;
    }
    return Omega90Road::AtTheSolution;
}

bool OMEGA90_ACCEPTS(Omega90Road road) {
    for (const Omega90RoadRow& r : kOmega90Roads)
        if (r.road == road) return r.accepted;
    return false;
}
