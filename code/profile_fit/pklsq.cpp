// The peak-profile model of one reflection scan and its fit.
//
// Model: y(x) = B + I [PV(x; x0, eta, G) + R PV(x; x0 + delta, eta, G)], a constant background
// plus an alpha1/alpha2 doublet of unit-area pseudo-Voigt peaks (Lorentzian and Gaussian of the
// same full width at half maximum G, degrees). delta is the alpha2 offset from the wavelength
// ratio and the monochromator shift. The fit is a damped, weighted Gauss-Newton least squares
// (weights 1 / (counts + 1)); the normal matrix is built and normalised in 64-bit, everything
// else is 32-bit.
#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "include/degrees.h"
#include "include/geometry.h"
#include "include/profile_fit.h"

namespace {

constexpr float kGaussC = 1.6651092f;  // 2 sqrt(ln 2)

inline float masked(float v, std::uint32_t keep) { return std::bit_cast<float>(std::bit_cast<std::uint32_t>(v) & keep); }

// A peak's value and its derivatives by position and by width at one step.
struct Shape {
    float value, by_x0, by_w;
};

// The unit-area Gaussian of full width W at D = X - X0, given t = c D / W and ex = exp(-t^2).
// Beyond six widths it and its derivatives are 0: a mask of all ones or all zeros instead of a
// branch, so that a loop over the steps runs in vectors.
[[gnu::always_inline]] inline Shape gauss_at(float D, float t, float ex, float W) {
    const float c = kGaussC;
    const std::uint32_t keep = std::fabs(D) / W > 6.0f ? 0u : ~0u;
    const float G = 0.9394373f * ex / W;  // 2 sqrt(ln 2 / pi)
    return {masked(G, keep), masked(2.0f * (c * c) * D * G / (W * W), keep),
            masked(G * (2.0f * (t * t) - 1.0f) / W, keep)};
}

// The unit-area Lorentzian of full width W at D = X - X0.
[[gnu::always_inline]] inline Shape lorentz_at(float D, float W) {
    const float k = 0.6366197f;  // 2 / pi
    const float Q = 4.0f * (D * D) + W * W;
    return {k * W / Q, 8.0f * k * W * D / (Q * Q), k * (4.0f * (D * D) - W * W) / (Q * Q)};
}

// The pseudo-Voigt of mixing ETA at one step and its derivatives by position, width and ETA.
struct VoigtStep {
    float value, by_x0, by_w, by_eta;
};
[[gnu::always_inline]] inline VoigtStep voigt_at(float D, float t, float ex, float W, float ETA) {
    const Shape g = gauss_at(D, t, ex, W);
    const Shape l = lorentz_at(D, W);
    return {ETA * l.value + (1.0f - ETA) * g.value, ETA * l.by_x0 + (1.0f - ETA) * g.by_x0,
            ETA * l.by_w + (1.0f - ETA) * g.by_w, l.value - g.value};
}

}  // namespace

float GAUSS(float X, float X0, float W, float& DGDX0, float& DGDW) {
    const float D = X - X0;
    const float t = kGaussC * D / W;
    const Shape g = gauss_at(D, t, std::exp(-(t * t)), W);
    DGDX0 = g.by_x0;
    DGDW = g.by_w;
    return g.value;
}

float LORENTZ(float X, float X0, float W, float& DLDX0, float& DLDW) {
    const Shape l = lorentz_at(X - X0, W);
    DLDX0 = l.by_x0;
    DLDW = l.by_w;
    return l.value;
}

float PSVOIGT(float X, float X0, float ETA, float GAMMA, float& DPDT, float& DPDG, float& DPDE) {
    const float D = X - X0;
    const float t = kGaussC * D / GAMMA;
    const VoigtStep v = voigt_at(D, t, std::exp(-(t * t)), GAMMA, ETA);
    DPDT = v.by_x0;
    DPDG = v.by_w;
    DPDE = v.by_eta;
    return v.value;
}

namespace {

struct Peak {  // one peak of the doublet at every step: value, derivatives by position, width, eta
    float P[MAXSTEP], DT[MAXSTEP], DG[MAXSTEP], DE[MAXSTEP];
};

constexpr int MAXCYC = 200;  // cycles of one fit
constexpr int FIXED_DAMPING_CYCLE = 7;  // the first cycle whose update uses the final damping 0.7
constexpr int HELD_CYCLES = 20;  // updates over which a value is judged held at its resolution
constexpr int SETTLE_CYCLES = 20;  // updates allowed after the last cycle to settle the others

// The outputs of a fit at its last cycle, kept while it settles (see held_within_last_place): a
// fit that does not settle leaves them, as it would have without settling.
struct Unsettled {
    float X[NPAR], SIG[NPAR], YC[MAXSTEP];
    float RWP, CHI2;
};

// The work stores of one fit, a local of PKLSQ passed down to its steps: fixed size, each written
// before it is read within the fit, so they are left uninitialised (zeroing them would cost a
// fit's time). The per-step stores hold one value per step of the scan (structure of arrays, so
// that the shape evaluation runs across the steps).
struct FitWork {
    float Y[MAXSTEP];   // counts + 1
    float WT[MAXSTEP];  // weight of each step, 1 / (counts + 1), or 1 where that is not positive
    float TT[MAXSTEP];  // the Gaussian's argument t of each step
    float EX[MAXSTEP];  // exp(-t^2) of each step
    Peak PK1, PK2;
    // What the updates of one fit left behind, by cycle c: the refined values after the update
    // (HX[c]), and, for the state the cycle started from (HX[c - 1]), each full shift in esds, the
    // full shift itself and the esd. From the state after cycle 6 on, every update applies the same
    // map (the damping is 0.7 from cycle 7), so a state seen before repeats its whole sequence.
    // Row 0 is never read.
    float HX[MAXCYC + SETTLE_CYCLES + 1][NPAR];
    float HSHIFT[MAXCYC + SETTLE_CYCLES + 1][NPAR];
    float HFULL[MAXCYC + SETTLE_CYCLES + 1][NPAR];
    float HSIG[MAXCYC + SETTLE_CYCLES + 1][NPAR];
    Unsettled UNSETTLED;
    // The sums of one cycle (see accumulate).
    float TD[NPAR][MAXSTEP];           // the model's derivatives by the six parameters at each step
    alignas(32) float WD[MAXSTEP][8];  // w d(j) of the refined parameters at each step, in lanes
    float WR[MAXSTEP];                 // w r at each step
    float WRR[MAXSTEP];                // w r^2 at each step
};

std::uint32_t bits_of(float v) { return std::bit_cast<std::uint32_t>(v); }

// The spacing of 32-bit floats at the magnitude of v: how finely a value there can be held.
float spacing_at(float v) {
    const float a = std::fabs(v);
    return std::nextafter(a, std::numeric_limits<float>::infinity()) - a;
}

// Whether the full shift of parameter j in cycle c lies within one unit of the last place of the
// value it was computed for: a value its 32-bit form cannot bring closer to the solution.
bool within_last_place(const FitWork& w, int c, int j) {
    return std::fabs(w.HFULL[c][j]) <= spacing_at(w.HX[c - 1][j]);
}

// Whether every refined parameter, over the updates of cycles FIRST + 1 .. LAST, either passed the
// shift test in each (a full shift of at most 0.01 esd), or is held at the resolution of its
// 32-bit value: its value kept its bits or moved only within a few units of its last place, with
// full shifts of at most one esd, or (WITHIN_ULP) of at most one esd or one unit of the last
// place, whichever is larger. A value that an update of damping 0.7 leaves unchanged has a full
// shift below 0.71 units of its last place, so it lies as close to the least-squares solution as
// the value can be held; a strong peak's position some degrees from the omega origin is held to
// about 1E-6 degrees while its esd can be 1E-5, and tens of degrees out one unit of its last place
// can be several esds.
bool passed_or_held(const FitWork& w, int FIRST, int LAST, int NV, bool WITHIN_ULP) {
    constexpr int HELD_SPACINGS = 4;  // a few units of the last place
    for (int j = 0; j < NV; ++j) {
        float largest_shift = 0.0f;
        bool each_held = true;
        float lo = w.HX[FIRST][j], hi = w.HX[FIRST][j];
        for (int c = FIRST + 1; c <= LAST; ++c) {
            largest_shift = std::max(largest_shift, w.HSHIFT[c][j]);
            each_held = each_held && (w.HSHIFT[c][j] <= 1.0f || (WITHIN_ULP && within_last_place(w, c, j)));
            lo = std::min(lo, w.HX[c][j]);
            hi = std::max(hi, w.HX[c][j]);
        }
        if (largest_shift <= 0.01f) continue;
        if (!each_held) return false;
        if (!(hi - lo <= float(HELD_SPACINGS) * spacing_at(std::max(std::fabs(lo), std::fabs(hi))))) return false;
    }
    return true;
}

// Of the states w.HX[c - 1], c = FIRST + 1 .. LAST, the one whose full shifts are smallest in units
// of the last place (the parameters that pass the shift test left aside): the state nearest the
// least-squares solution that 32-bit values can hold. Returns its c.
int nearest_state(const FitWork& w, int FIRST, int LAST, int NV) {
    int best = LAST;
    float best_units = std::numeric_limits<float>::infinity();
    for (int c = LAST; c > FIRST; --c) {
        float units = 0.0f;
        for (int j = 0; j < NV; ++j)
            if (w.HSHIFT[c][j] > 0.01f) units = std::max(units, std::fabs(w.HFULL[c][j]) / spacing_at(w.HX[c - 1][j]));
        if (units < best_units) {
            best_units = units;
            best = c;
        }
    }
    return best;
}

// A fit that the shift test alone would never end, whose values are nevertheless at the
// least-squares solution as closely as 32-bit values can hold them. NCYC is the cycle just
// completed (its test failed), NV the number of refined parameters. Returns -1 when the fit goes
// on; otherwise the fit has converged, at the state after cycle NCYC (returned as NCYC + 1), or
// at the state w.HX[c - 1] a cycle c began from (returned as c).
// From the state after cycle 6 on every update applies the same map (damping 0.7), so:
// - values back at a state they held before repeat the same cycles to the limit, and no later
//   cycle can pass the test: converged when the repeating cycles pass or hold every parameter
//   within one esd; and since they would otherwise repeat to the limit, also when each full
//   shift is within one esd or one unit of the last place, at the repeating state nearest the
//   solution;
// - values that never repeat, because a parameter that passes the test wanders in its last bits
//   while another is held by its resolution, are judged over the last HELD_CYCLES updates; at
//   the last cycle allowed, the shifts within one unit of the last place are taken as held too.
int held_at_resolution(const FitWork& w, int NCYC, int NV) {
    if (NCYC < FIXED_DAMPING_CYCLE) return -1;
    int before = -1;  // the latest earlier cycle that left the same state
    for (int c = NCYC - 1; c >= FIXED_DAMPING_CYCLE - 1 && before < 0; --c) {
        bool same = true;
        for (int j = 0; j < NV && same; ++j) same = bits_of(w.HX[c][j]) == bits_of(w.HX[NCYC][j]);
        if (same) before = c;
    }
    const int first = NCYC - HELD_CYCLES;
    const bool window = first >= FIXED_DAMPING_CYCLE - 1;
    if (before >= 0 && passed_or_held(w, before, NCYC, NV, false)) return NCYC + 1;
    if (window && passed_or_held(w, first, NCYC, NV, false)) return NCYC + 1;
    if (before >= 0 && passed_or_held(w, before, NCYC, NV, true)) return nearest_state(w, before, NCYC, NV);
    if (NCYC == MAXCYC && window && passed_or_held(w, first, NCYC, NV, true)) return nearest_state(w, first, NCYC, NV);
    return -1;
}

// How a parameter is held while a fit settles after its last cycle: not at all, or at a value
// whose full shifts stayed within one unit of its last place, or at one of two neighbouring
// 32-bit values between which it stepped to and fro, each shift pointing to the other value.
enum class Held { No, WithinLastPlace, Bracketed };
struct Hold {
    Held how;
    float toward;  // bracketed: +1 or -1, the side of the held value where the other one lies
};

// A fit that the rules above leave unconverged at its last cycle, in which some parameter failing
// the shift test has, over the last HELD_CYCLES updates, either had every full shift within one
// unit of the last place of its value, or stepped to and fro between two neighbouring 32-bit
// values with full shifts within one esd, from each pointing to the other: the solution lies
// between them, and neither can be brought closer to it. Far from the omega origin the alpha2
// weight F of the position derivative changes from one such value to the next, and near omega 90
// a strong peak's position can step so for ever; the parameters correlated with it follow each
// step, so they never pass the shift test either. Marks those parameters in HOLD and returns the
// cycle c whose starting state w.HX[c - 1] holds them nearest the solution (the smallest full shift
// in units of the last place, or, between two bracketing values, the one nearer the point where
// the shift, taken as linear between them, is zero); -1 when there is no such parameter. The fit
// then goes on from that state with the marked values held where they are, until the others pass
// the shift test.
int held_within_last_place(const FitWork& w, int NV, Hold* HOLD) {
    const int first = MAXCYC - HELD_CYCLES;
    bool any = false;
    float LO[NPAR] = {}, FRAC[NPAR] = {};  // bracketed: the lower value, and the zero's place from it
    for (int j = 0; j < NV; ++j) {
        HOLD[j] = {Held::No, 0.0f};
        bool passed = true, within = true;
        float lo = w.HX[first][j], hi = w.HX[first][j];
        for (int c = first + 1; c <= MAXCYC; ++c) {
            passed = passed && w.HSHIFT[c][j] <= 0.01f;
            within = within && within_last_place(w, c, j);
            lo = std::min(lo, w.HX[c - 1][j]);
            hi = std::max(hi, w.HX[c - 1][j]);
        }
        if (passed) continue;
        if (within) {
            HOLD[j].how = Held::WithinLastPlace;
            any = true;
            continue;
        }
        if (!(lo < hi && std::nextafter(lo, std::numeric_limits<float>::infinity()) == hi)) continue;
        bool bracketed = true;
        float up = 0.0f, down = 0.0f;  // the latest full shifts at the lower and the upper value
        for (int c = first + 1; c <= MAXCYC && bracketed; ++c) {
            const bool at_lo = w.HX[c - 1][j] == lo;
            bracketed = w.HSHIFT[c][j] <= 1.0f && (at_lo ? w.HFULL[c][j] > 0.0f : w.HFULL[c][j] < 0.0f);
            (at_lo ? up : down) = w.HFULL[c][j];
        }
        if (!bracketed || up == 0.0f || down == 0.0f) continue;
        HOLD[j].how = Held::Bracketed;
        LO[j] = lo;
        FRAC[j] = up / (up - down);
        any = true;
    }
    if (!any) return -1;
    int best = MAXCYC;
    float best_units = std::numeric_limits<float>::infinity();
    for (int c = MAXCYC; c > first; --c) {
        float units = 0.0f;
        for (int j = 0; j < NV; ++j) {
            if (HOLD[j].how == Held::WithinLastPlace)
                units = std::max(units, std::fabs(w.HFULL[c][j]) / spacing_at(w.HX[c - 1][j]));
            else if (HOLD[j].how == Held::Bracketed)
                units = std::max(units, w.HX[c - 1][j] == LO[j] ? FRAC[j] : 1.0f - FRAC[j]);
        }
        if (units < best_units) {
            best_units = units;
            best = c;
        }
    }
    for (int j = 0; j < NV; ++j)
        if (HOLD[j].how == Held::Bracketed) HOLD[j].toward = w.HX[best - 1][j] == LO[j] ? 1.0f : -1.0f;
    return best;
}

// The pseudo-Voigt peak at X0 + OFF at every step x[0..n-1], taken at (x - X0) - OFF: with OFF 0,
// PSVOIGT's step (so the same roundings), the exponentials taken one by one from the same expf.
// Only the evaluation order across the steps differs.
[[gnu::always_inline]] inline void peak_shapes(FitWork& w, const float* x, int n, float X0, float OFF, float ETA,
                                               float W, Peak& out) {
    for (int i = 0; i < n; ++i) w.TT[i] = kGaussC * ((x[i] - X0) - OFF) / W;
    for (int i = 0; i < n; ++i) w.EX[i] = std::exp(-(w.TT[i] * w.TT[i]));
    for (int i = 0; i < n; ++i) {
        const VoigtStep v = voigt_at((x[i] - X0) - OFF, w.TT[i], w.EX[i], W, ETA);
        out.DT[i] = v.by_x0;
        out.DG[i] = v.by_w;
        out.DE[i] = v.by_eta;
        out.P[i] = v.value;
    }
}

// Sums of one cycle over the steps: the model into YC (offset by 1.0), the normal matrix (each
// product w d(j) d(k) formed in 32-bit and added in 64-bit, all NV x NV of them, as the product
// w d(k) d(j) may round differently), the right-hand side and the weighted residual sum S. Every
// sum adds its terms step by step in the fit's order; the passes below only change which sums
// advance together. NV refined parameters, whose numbers (from 0) stand in idx; a and bb receive
// the sums, a by columns of NV. The one-component model has the second peak's stores at zero.
// (The stores they use are in FitWork.)

// Columns K0.. K0 + 2 of the normal matrix: at each step, the lanes of w d(j) times d(k), every
// product widened and added to its own sum.
template <int NV, int LANES, int K0>
[[gnu::always_inline]] inline void normal_columns(const FitWork& w, int n, const float* const* d, double* a) {
    constexpr int KN = NV - K0 < 3 ? NV - K0 : 3;
    double acc[KN][LANES] = {};
    for (int i = 0; i < n; ++i) {
        for (int kk = 0; kk < KN; ++kk) {
            const float dk = d[K0 + kk][i];
            for (int l = 0; l < LANES; ++l) acc[kk][l] = acc[kk][l] + double(w.WD[i][l] * dk);
        }
    }
    for (int kk = 0; kk < KN; ++kk)
        for (int j = 0; j < NV; ++j) a[(K0 + kk) * NV + j] = acc[kk][j];
    if constexpr (K0 + 3 < NV) normal_columns<NV, LANES, K0 + 3>(w, n, d, a);
}

template <int NV, bool TWO>
[[gnu::always_inline]] inline float accumulate(FitWork& w, int n, float B, float AI, float R, float F, const int* idx,
                                               float* yc, double* a, float* bb) {
    for (int i = 0; i < n; ++i) {
        const float P1 = w.PK1.P[i];
        const float P2 = w.PK2.P[i];
        const float S1 = TWO ? P1 + R * P2 : P1;
        yc[i] = AI * S1 + B + 1.0f;
        const float r = w.Y[i] - yc[i];
        const float wt = w.WT[i];
        w.WR[i] = wt * r;
        w.WRR[i] = wt * (r * r);
        w.TD[0][i] = 1.0f;
        w.TD[1][i] = AI * (w.PK1.DG[i] + R * w.PK2.DG[i]);
        w.TD[2][i] = S1;
        w.TD[3][i] = AI * (w.PK1.DT[i] + R * w.PK2.DT[i] * F);
        w.TD[4][i] = AI * (w.PK1.DE[i] + R * w.PK2.DE[i]);
        w.TD[5][i] = AI * P2;
    }
    float S = 0.0f;
    for (int i = 0; i < n; ++i) S = S + w.WRR[i];
    if constexpr (NV > 0) {
        const float* d[NV];
        for (int j = 0; j < NV; ++j) d[j] = w.TD[idx[j]];
        for (int j = 0; j < NV; ++j)
            for (int i = 0; i < n; ++i) w.WD[i][j] = w.WT[i] * d[j][i];
        // The lanes past NV enter no sum that is kept; zeros there keep them ordinary numbers.
        for (int j = NV; j < (NV <= 4 ? 4 : 8); ++j)
            for (int i = 0; i < n; ++i) w.WD[i][j] = 0.0f;
        float rhs[NV] = {};
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < NV; ++j) rhs[j] = rhs[j] + w.WR[i] * d[j][i];
        for (int j = 0; j < NV; ++j) bb[j] = rhs[j];
        normal_columns<NV, (NV <= 4 ? 4 : 8), 0>(w, n, d, a);
    }
    return S;
}

// The loops above compiled twice: for the processors of the x86-64 base and, chosen at run time,
// for those with AVX2 (wider vectors, the same operations, so the same roundings; contraction into
// fused multiply-adds stays off). Other processors have the base loops only.
#if defined(__x86_64__) || defined(__i386__)
#define KV_WIDE [[gnu::target("avx2")]]
#else
#define KV_WIDE
#endif
using Shapes = void (*)(FitWork&, const float*, int, float, float, float, float, Peak&);
using Sums = float (*)(FitWork&, int, float, float, float, float, const int*, float*, double*, float*);

void shapes_base(FitWork& w, const float* x, int n, float X0, float OFF, float ETA, float W, Peak& out) {
    peak_shapes(w, x, n, X0, OFF, ETA, W, out);
}
KV_WIDE void shapes_avx2(FitWork& w, const float* x, int n, float X0, float OFF, float ETA, float W, Peak& out) {
    peak_shapes(w, x, n, X0, OFF, ETA, W, out);
}
template <int NV, bool TWO>
float sums_base(FitWork& w, int n, float B, float AI, float R, float F, const int* idx, float* yc, double* a,
                float* bb) {
    return accumulate<NV, TWO>(w, n, B, AI, R, F, idx, yc, a, bb);
}
template <int NV, bool TWO>
KV_WIDE float sums_avx2(FitWork& w, int n, float B, float AI, float R, float F, const int* idx, float* yc, double* a,
                        float* bb) {
    return accumulate<NV, TWO>(w, n, B, AI, R, F, idx, yc, a, bb);
}
template <bool TWO>
constexpr Sums kSumsBase[NPAR + 1] = {sums_base<0, TWO>, sums_base<1, TWO>, sums_base<2, TWO>, sums_base<3, TWO>,
                                      sums_base<4, TWO>, sums_base<5, TWO>, sums_base<6, TWO>};
template <bool TWO>
constexpr Sums kSumsAvx2[NPAR + 1] = {sums_avx2<0, TWO>, sums_avx2<1, TWO>, sums_avx2<2, TWO>, sums_avx2<3, TWO>,
                                      sums_avx2<4, TWO>, sums_avx2<5, TWO>, sums_avx2<6, TWO>};

// KV_FIT_BASE_ISA set in the environment keeps the base loops on any processor, so that a test
// can show both give the same bits.
const bool kAvx2 = [] {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0 && std::getenv("KV_FIT_BASE_ISA") == nullptr;
#else
    return false;
#endif
}();

}  // namespace

void PKLSQ(const rt::FArray<float, MAXSTEP>& XD, const rt::FArray<float, MAXSTEP>& COUNTS, int NDATA,
           const rt::FArray<float, 2>& WAVE, float MONO_SHIFT, float TTH, rt::FArray<float, NPAR>& VALS,
           const rt::FArray<int, NPAR>& IREF, rt::FArray<float, MAXSTEP>& YC,
           rt::FArray<float, NPAR>& SIGVAL, float& RWP, float& CHI2, int& IFLAG) {
    // A scan longer than the work stores is not data this fit can take.
    if (NDATA > MAXSTEP) {
        IFLAG = 3;
        return;
    }
    FitWork w;  // every store written before it is read (see FitWork)
    rt::FArray<float, NPAR> X;
    rt::FArray2<double, NPAR, NPAR> A;
    rt::FArray<float, NPAR> BB;
    rt::FArray<float, NPAR> SAV1;
    rt::FArray2<float, NPAR, NPAR> ANEW;
    rt::FArray<int, NPAR> NTEMP;
    rt::FArray<float, NPAR> BSOL;
    rt::FArray<float, NPAR> SIGX;
    // The step range is checked once here; the step loops index the stores directly.
    const int n = NDATA > 0 ? NDATA : 0;
    const float* xd = XD.data();
    const float* counts = COUNTS.data();
    float* yc = YC.data();
    for (int i = 0; i < n; ++i) {
        w.Y[i] = counts[i] + 1.0f;
        yc[i] = 1.0f;
    }

    // One component below an alpha2 wavelength of 0.1 (a NaN counts as two components).
    const bool two = TWO_WAVELENGTHS(WAVE(2));
    float ratio = 0.0f;
    float delta = 0.0f;
    if (two) {
        ratio = WAVE(2) / WAVE(1);
        if (!ALPHA2_OFFSET(ratio, TTH, DEG_FIT, delta)) {
            // No alpha2 position exists (2theta near 180 degrees): the model cannot be built.
            IFLAG = 1;
            for (int i = 0; i < n; ++i) yc[i] = 0.0f;
            return;
        }
        delta = delta + MONO_SHIFT;
    } else {
        VALS(6) = 0.0f;
    }

    // The model takes (FWHM, I) and (-FWHM, -I) alike: both peak shapes are odd in their width.
    // Start values on the mirror side are the same curve as their absolute values, and the fit
    // starts from those.
    if (VALS(2) < 0.0f && VALS(3) < 0.0f) {
        VALS(2) = -VALS(2);
        VALS(3) = -VALS(3);
    }
    int NVAR = 0;
    int idx[NPAR] = {};  // numbers (from 0) of the refined parameters, in parameter order
    int at[NPAR + 1] = {};  // at[j]: the place of parameter j in X, 0 when it is held
    for (int j = 1; j <= NPAR; ++j) {
        if (IREF(j) == 1) {
            idx[NVAR] = j - 1;
            X(++NVAR) = VALS(j);
            at[j] = NVAR;
        }
    }

    IFLAG = 3;
    if (NVAR >= NDATA) return;
    IFLAG = 0;
    int notconv = 1;
    int ncyc = 0;
    bool closing_due = false;  // held at resolution: the next evaluation is the last
    bool settling = false;     // after the last cycle, with the parameters marked in HOLD held
    Hold HOLD[NPAR];
    for (Hold& h : HOLD) h = {Held::No, 0.0f};
    // Near omega 90 the position derivative moves the alpha2 peak as the model moves it, with the
    // alpha1 peak (see FIT_NEAR_OMEGA90), and the alpha2 peak is taken delta from the alpha1 peak
    // as it lies, not at the 32-bit sum of the two: there that sum moves it by up to half of 8E-6
    // degrees, more than the position esd of a strong peak.
    const bool alpha2_with_alpha1 = two && FIT_NEAR_OMEGA90(xd, n, delta, ratio);

    // The weights and the sum T of w (counts + 1)^2 are the same in every cycle.
    float T = 0.0f;
    for (int i = 0; i < n; ++i) {
        w.WT[i] = w.Y[i] > 0.0f ? 1.0f / w.Y[i] : 1.0f;
        T = T + w.WT[i] * (w.Y[i] * w.Y[i]);
    }
    if (!two) {
        for (int i = 0; i < n; ++i) w.PK2.P[i] = w.PK2.DT[i] = w.PK2.DG[i] = w.PK2.DE[i] = 0.0f;
    }
    const Shapes shapes = kAvx2 ? shapes_avx2 : shapes_base;
    const Sums sums_of = kAvx2 ? (two ? kSumsAvx2<true>[NVAR] : kSumsAvx2<false>[NVAR])
                               : (two ? kSumsBase<true>[NVAR] : kSumsBase<false>[NVAR]);

    for (;;) {
        ++ncyc;
        float damp = 0.1f * float(ncyc);
        if (damp > 0.7f) damp = 0.7f;
        if (ncyc > (settling ? MAXCYC + SETTLE_CYCLES : MAXCYC) && !closing_due) {
            IFLAG = 2;
            break;
        }

        const float B = VALS(1);
        const float GAMMA = VALS(2);
        const float AI = VALS(3);
        const float ETA = VALS(5);
        const float R = VALS(6);
        const float TH1 = VALS(4);
        const float TH2 = VALS(4) + delta;
        const float F = !two                ? 0.0f
                        : alpha2_with_alpha1 ? 1.0f
                                             : ratio * std::cos(TH1 / DEG_FIT) / std::cos(TH2 / DEG_FIT);

        shapes(w, xd, n, TH1, 0.0f, ETA, GAMMA, w.PK1);
        if (two) {
            if (alpha2_with_alpha1)
                shapes(w, xd, n, TH1, delta, ETA, GAMMA, w.PK2);
            else
                shapes(w, xd, n, TH2, 0.0f, ETA, GAMMA, w.PK2);
        }
        double sums[NPAR * NPAR];
        float rhs[NPAR];
        const float S = sums_of(w, n, B, AI, R, F, idx, yc, sums, rhs);
        for (int k = 1; k <= NVAR; ++k) {
            BB(k) = rhs[k - 1];
            for (int j = 1; j <= NVAR; ++j) A(j, k) = sums[(k - 1) * NVAR + (j - 1)];
        }
        RWP = std::sqrt(S / T);
        CHI2 = S / float(NDATA - NVAR);

        // A model that is not finite somewhere (a zero width, overflowing start values) is a
        // failed fit, never a converged one.
        if (!std::isfinite(S) || !std::isfinite(T) || !std::isfinite(RWP)) {
            IFLAG = 1;
            break;
        }
        if (notconv == 0 || NVAR == 0) break;

        bool singular = false;
        for (int j = 1; j <= NVAR; ++j) {
            if (A(j, j) < 1.0e-20) {
                singular = true;
                break;
            }
            SAV1(j) = float(1.0 / std::sqrt(A(j, j)));
        }
        if (singular) {
            IFLAG = 1;
            break;
        }
        for (int j = 1; j <= NVAR; ++j)
            for (int k = 1; k <= NVAR; ++k) A(j, k) = A(j, k) * double(SAV1(j)) * double(SAV1(k));
        for (int j = 1; j <= NVAR; ++j)
            for (int k = 1; k <= NVAR; ++k) ANEW(j, k) = float(A(j, k));
        float DET;
        int JRANK;
        MXLNEQ(ANEW, NVAR, NPAR, DET, JRANK, 1.0e-6f, NTEMP, 0);
        if (JRANK != NVAR) {
            IFLAG = 1;
            break;
        }
        for (int j = 1; j <= NVAR; ++j)
            for (int k = 1; k <= NVAR; ++k) A(j, k) = double(ANEW(j, k)) * double(SAV1(j)) * double(SAV1(k));
        for (int j = 1; j <= NVAR; ++j) {
            float sum = 0.0f;
            for (int k = 1; k <= NVAR; ++k) sum = float(double(sum) + A(k, j) * double(BB(k)));
            BSOL(j) = sum;
        }

        notconv = 0;
        const float escale = CHI2 < 1.0f ? 1.0f : CHI2;
        bool fail = false;
        for (int j = 1; j <= NVAR; ++j) {
            if (HOLD[j - 1].how == Held::No) X(j) = X(j) + damp * BSOL(j);
            // A broken inverse shows in its diagonal: not positive, or not a number. A small
            // variance is a well-determined parameter (a strong reflection's position), and a
            // residual sum of 0 is a perfect fit, not a failure.
            if (!(A(j, j) > 0.0) || !std::isfinite(A(j, j))) {
                fail = true;
                break;
            }
            SIGX(j) = float(std::sqrt(double(escale) * A(j, j)));
            // A shift or esd that is not finite would carry the failure into the results.
            if (!std::isfinite(X(j)) || !std::isfinite(SIGX(j))) {
                fail = true;
                break;
            }
            const float shift_in_esd = std::fabs(BSOL(j) / SIGX(j));
            // A held value passes while its full shift stays within one unit of its last place, or,
            // held at one of two bracketing values, within one esd towards the other.
            const Hold& h = HOLD[j - 1];
            const bool held_passes =
                h.how != Held::No && (std::fabs(BSOL(j)) <= spacing_at(X(j)) ||
                                      (h.how == Held::Bracketed && BSOL(j) * h.toward > 0.0f && shift_in_esd <= 1.0f));
            if (shift_in_esd > 0.01f && !held_passes) notconv = 1;
            w.HX[ncyc][j - 1] = X(j);
            w.HSHIFT[ncyc][j - 1] = shift_in_esd;
            w.HFULL[ncyc][j - 1] = BSOL(j);
            w.HSIG[ncyc][j - 1] = SIGX(j);
        }
        if (fail) {
            IFLAG = 1;
            break;
        }
        // An update that takes width and intensity both below 0 reaches the mirror of a curve on
        // the physical side, the same curve: the fit goes on from the physical side.
        {
            float& W = at[2] > 0 ? X(at[2]) : VALS(2);
            float& I = at[3] > 0 ? X(at[3]) : VALS(3);
            if (W < 0.0f && I < 0.0f) {
                W = -W;
                I = -I;
                if (at[2] > 0) w.HX[ncyc][at[2] - 1] = W;
                if (at[3] > 0) w.HX[ncyc][at[3] - 1] = I;
                // With one of the two held, the states the refined one passed through belong to
                // the held value's old sign: they are turned with it.
                const int turned = at[2] > 0 && at[3] == 0 ? at[2] : at[3] > 0 && at[2] == 0 ? at[3] : 0;
                for (int c = 1; turned > 0 && c <= ncyc; ++c) {
                    if (c < ncyc) w.HX[c][turned - 1] = -w.HX[c][turned - 1];
                    w.HFULL[c][turned - 1] = -w.HFULL[c][turned - 1];
                }
            }
        }
        if (notconv == 1 && !settling) {
            const int settled = held_at_resolution(w, ncyc, NVAR);
            if (settled >= 0) {
                notconv = 0;
                // Settled at a state an earlier cycle began from: its values, with the esds of
                // that cycle; the closing evaluation belongs to them.
                if (settled <= ncyc) {
                    for (int j = 1; j <= NVAR; ++j) {
                        X(j) = w.HX[settled - 1][j - 1];
                        SIGX(j) = w.HSIG[settled][j - 1];
                    }
                }
                closing_due = true;
            } else if (ncyc == MAXCYC) {
                const int from = held_within_last_place(w, NVAR, HOLD);
                if (from >= 0) {
                    for (int j = 1; j <= NVAR; ++j) {
                        w.UNSETTLED.X[j - 1] = X(j);
                        w.UNSETTLED.SIG[j - 1] = SIGX(j);
                        X(j) = w.HX[from - 1][j - 1];
                        SIGX(j) = w.HSIG[from][j - 1];
                    }
                    for (int i = 0; i < n; ++i) w.UNSETTLED.YC[i] = yc[i];
                    w.UNSETTLED.RWP = RWP;
                    w.UNSETTLED.CHI2 = CHI2;
                    settling = true;
                }
            }
        } else if (notconv == 0 && settling) {
            closing_due = true;
        }
        int m = 0;
        for (int j = 1; j <= NPAR; ++j) {
            if (IREF(j) == 1) {
                ++m;
                VALS(j) = X(m);
                SIGVAL(j) = SIGX(m);
            } else {
                SIGVAL(j) = 0.0f;
            }
        }
    }

    // A fit that did not settle ends as it stood at its last cycle.
    if (settling && IFLAG != 0) {
        IFLAG = 2;
        int m = 0;
        for (int j = 1; j <= NPAR; ++j) {
            if (IREF(j) == 1) {
                VALS(j) = w.UNSETTLED.X[m];
                SIGVAL(j) = w.UNSETTLED.SIG[m];
                ++m;
            }
        }
        for (int i = 0; i < n; ++i) yc[i] = w.UNSETTLED.YC[i];
        RWP = w.UNSETTLED.RWP;
        CHI2 = w.UNSETTLED.CHI2;
    }

    // A fit whose doublet lies across omega 90 stands where it converged only if that is the
    // solution of its model (see OMEGA90_ROAD).
    if (IFLAG == 0 && NVAR > 0 && !OMEGA90_ACCEPTS(OMEGA90_ROAD(xd, counts, n, two, delta, VALS.data(), IREF.data())))
        IFLAG = 2;

    for (int i = 0; i < n; ++i) yc[i] = yc[i] - 1.0f;
}
