// Routines of the profile-fitting layer that other layers (and the layer's own passes) call:
// the pseudo-Voigt doublet model and its damped least-squares fit (its solver, MXLNEQ, is the
// geometry's: include/geometry.h), the fit/test/integration of the current reflection, the
// fixed-background models, and the operations behind the fit modes. Angles are degrees; omega is
// relative to theta.
#pragma once
#include <cfloat>
#include <string>
#include <vector>

#include "include/DATA.h"
#include "include/INTEGRAT.h"
#include "runtime/farray.h"

// ---------------------------------------------------------------------------------------------
// The profile fit's test for an alpha2 component: a second wavelength of 0.1 Angstrom or more (a
// NaN counts as two components).
inline bool TWO_WAVELENGTHS(float wave2) { return !(wave2 < 0.1f); }

// ---------------------------------------------------------------------------------------------
// Unit-area peak shapes of full width at half maximum W centred at X0, with their derivatives by
// the centre and by the width. GAUSS is cut off beyond 6 W; LORENTZ has no cut-off.
float GAUSS(float X, float X0, float W, float& DGDX0, float& DGDW);
float LORENTZ(float X, float X0, float W, float& DLDX0, float& DLDW);
// Pseudo-Voigt ETA x Lorentzian + (1 - ETA) x Gaussian of width GAMMA (note: ETA before GAMMA);
// derivatives by the centre, the width and ETA.
float PSVOIGT(float X, float X0, float ETA, float GAMMA, float& DPDT, float& DPDG, float& DPDE);

// Damped weighted least-squares fit of background + alpha1/alpha2 pseudo-Voigt doublet to one
// scan. VALS: background, FWHM, intensity, position, eta, Iratio (start values in, results out);
// IREF(i) = 1 refines parameter i. IFLAG: 0 converged, 1 singular (or a sum that is not finite),
// 2 no convergence in 200 cycles, 3 no more steps than refined parameters. A width and intensity
// both below 0 (at the start or after an update) are the mirror of the same curve and are turned
// to their absolute values, so the fit goes on from the physical side. Converged: every full
// shift within 0.01 esd, or values that come back to a state they held before while each is as
// close to the solution as its 32-bit value can be held; a value that up to the 200th cycle has
// moved only within one unit of its last place, or stepped to and fro between two neighbouring
// values that bracket the solution, is held there while the others settle, for at most 20 more
// cycles (see pklsq.cpp). A scan near omega 90 is fitted with the model's own position
// derivative (FIT_NEAR_OMEGA90 below). A converged fit whose doublet lies across omega 90
// keeps status 0 only at the least-squares solution of its model (OMEGA90_ROAD below), else it
// ends with status 2.
void PKLSQ(const rt::FArray<float, MAXSTEP>& XD, const rt::FArray<float, MAXSTEP>& COUNTS, int NDATA,
           const rt::FArray<float, 2>& WAVE, float MONO_SHIFT, float TTH, rt::FArray<float, NPAR>& VALS,
           const rt::FArray<int, NPAR>& IREF, rt::FArray<float, MAXSTEP>& YC,
           rt::FArray<float, NPAR>& SIGVAL, float& RWP, float& CHI2, int& IFLAG);

// How a fit that converged is judged near omega 90 (omega90.cpp). A fit whose doublet lies across
// omega 90 is accepted only where the same model, refined in double precision from its values,
// finds every refined value within 0.1 esd (or one unit of its 32-bit last place) of where the
// fit stands; otherwise it ends with status 2. Every other fit converges by the same rule.
enum class Omega90Road {
    OneComponent,        // no alpha2 peak
    PositionHeld,        // the position is not refined: F does not enter the fit
    ClearOfOmega90,      // the doublet, with one width either side, does not reach omega 90
    AtTheSolution,       // across omega 90, at the solution in double precision
    AwayFromTheSolution, // across omega 90, farther from it than 0.1 esd and one last place
    NoSolutionInDouble,  // across omega 90, and the refinement in double finds no solution
};
struct Omega90RoadRow {
    Omega90Road road;
    bool accepted;  // the fit keeps its status 0
};
inline constexpr Omega90RoadRow kOmega90Roads[] = {
    {Omega90Road::OneComponent, true},         {Omega90Road::PositionHeld, true},
    {Omega90Road::ClearOfOmega90, true},       {Omega90Road::AtTheSolution, true},
    {Omega90Road::AwayFromTheSolution, false}, {Omega90Road::NoSolutionInDouble, false},
};
// Whether a fit of the scan XD (NDATA steps), its alpha2 peak DELTA from the alpha1 peak at the
// wavelength ratio RATIO, lies near omega 90: an odd multiple of 90 degrees lies between its
// lowest alpha1 and its highest alpha2 position, or the alpha2 weight F = RATIO cos(x0) /
// cos(x0 + DELTA) that the position derivative has elsewhere differs from 1 by more than 5 % at
// a position the scan holds (a scan that is not finite counts). F changes sign or passes a pole
// at omega 90 and grows without bound near it, and a fit with it comes to rest away from the
// least-squares solution; near omega 90 the position derivative moves the alpha2 peak with the
// alpha1 peak, as the model does.
bool FIT_NEAR_OMEGA90(const float* XD, int NDATA, float DELTA, float RATIO);
// Whether the alpha1 peak at X0 and the alpha2 peak at X0 + DELTA, each with one width FWHM
// either side, reach across an odd multiple of 90 degrees (a position that is not finite counts).
bool DOUBLET_STRADDLES_OMEGA90(float X0, float DELTA, float FWHM);
// The road of a converged fit: the scan XD, COUNTS (NDATA steps), TWO components, the alpha2
// offset DELTA the fit used, its values VALS(1..6) and refine flags IREF(1..6) (as plain arrays).
Omega90Road OMEGA90_ROAD(const float* XD, const float* COUNTS, int NDATA, bool TWO, float DELTA, const float* VALS,
                         const int* IREF);
// Whether a fit on that road keeps its status 0.
bool OMEGA90_ACCEPTS(Omega90Road road);

// ---------------------------------------------------------------------------------------------
// Fits, tests and integrates the current reflection. IFIX = 1 holds the position at VALS(4).
// IERR: 1 when the integration limits fall outside the scan. The outcome is in FLAG(2) ("F"
// accepted, "R" rejected) and FLAG(3) (reject letter).
void FITSCAN(int IFIX, int& IERR);
// Whether a width makes a peak: above 0 and finite. The model takes (FWHM, I) and (-FWHM, -I) alike,
// and PKLSQ goes on from the positive side wherever both fall below 0 (the mirror fit is the fit
// it mirrors); a fit that ends at a width of 0 or less with an intensity of 0 or more has found no
// peak. Such a fit is never accepted: FITSCAN rejects it with the width's letter "W", whether the
// width test is on or off, and the width rule is saved only when it gives such a width at every
// reflection of the data set.
inline bool WIDTH_MAKES_A_PEAK(float fwhm) { return fwhm > 0.0f && fwhm <= FLT_MAX; }
// Whether the esd of the intensity the integrated data file takes (the profile one with IINT 2,
// else the summation one) is above 0 and finite: a fit without one never passes.
bool INTENSITY_ESD_USABLE();
// Summation integral between the limits NBG (sorted in place); IERR = 1 when they leave the scan,
// and INTRES.UNSUMMED says whether they did.
void INTEGRATE(int& IERR);

// ---------------------------------------------------------------------------------------------
// The reflection whose shortened end background the log reported last: each is reported once.
struct BGLOG_t {
    int ISEQ = 0;
    bool operator==(const BGLOG_t&) const = default;
};
inline BGLOG_t BGLOG;

// Fixed background of the current scan in counts per step by the model IBGTYPE, for the setting
// 2theta TTH (may be negative). Sets UNEQ (model 3: the two scan ends differ).
float GET_BACKGROUND(float TTH);
// "Calc Background": collects the end background of every scan, builds the table and the
// exponential model, then opens the fixed-background dialog.
void PROCESS_BACKGROUND();

constexpr int MAXBGSCAN = 5000;  // scans collected by PROCESS_BACKGROUND
using BgTable = rt::FArray<float, MAXBGSCAN>;
// Shell sort of the first N entries ascending by TTH, carrying BGNORM along.
void SORT(int N, BgTable& TTH, BgTable& BGNORM);
// Table of bin minima over one-degree bins of |2theta|, smoothed by a running mean of NS bins
// (NS made odd in place). IMIN = 1 is the only rule.
void SET_BACKGROUND_SPLINE(int N, BgTable& BGNORM, BgTable& TTH, int IMIN, int& NS);
// Fits a exp(-b 2theta) + c into PKVALS(1,1..3).
void SET_BACKGROUND_EXP(int N, BgTable& BGNORM, BgTable& TTH);

// A width in the fitted-reflection table counts as refined when its esd FWHMFIT(n, 2) is greater
// than 0 and finite; a width held fixed has esd 0. A strong reflection's width is known far better
// than any fixed floor, so none is set. The FWHM calibration and the centring share the rule.
inline bool width_refined(float esd) { return esd > 0.0f && esd <= FLT_MAX; }

// ---------------------------------------------------------------------------------------------
// The integrated data file (unit 2): the current reflection as one "Rfine", "Rfine extended" or
// "Shelx hkl" entry, its intensity corrected for Lorentz and polarisation. Writes nothing while
// OUTOPEN = 0; wraps ANGL(3) and ANGL(4) in place. A value too wide for its fixed-point field is
// written within the field's columns, with fewer decimals or else in exponent form ("1.23E+6"),
// never as asterisks. Returns what became of the entry:
// INT_WRITTEN it is in the file; INT_WRITTEN_EXPONENT it is in the file with a value in exponent
// form; INT_NOT_MEASURED a Shelx entry without a measured intensity (ENTRY_INTENSITY), left out
// without a box: the layout carries no status and holds measurements only; INT_LEFT_OUT nothing
// was written (no file open, or an index too large for its field, named in a box);
// INT_WRITE_FAILED the file refused it: a box names the file and the system's reason, the part of
// the entry that reached the file is cut off again (the file keeps its whole entries) and the file
// is closed, so that the user can open another one.
// INT_LAYOUT_OUTGROWN: a field that the data set outgrows (the sequence number) does not fit;
// a box names the reflection, the record and the field, nothing is written and the pass stops,
// since every later reflection would not fit either.
enum : int {
    INT_WRITTEN = 0,
    INT_LEFT_OUT = 1,
    INT_WRITE_FAILED = 2,
    INT_LAYOUT_OUTGROWN = 3,
    INT_WRITTEN_EXPONENT = 4,
    INT_NOT_MEASURED = 5
};
int WRITE_INT();
// The intensity and esd an entry carries (before the Lorentz-polarisation correction), chosen in
// one place for every layout. The profile intensity when it is chosen (IINT 2) and is a
// measurement: its esd above 0 and finite, and the fit's width a peak (WIDTH_MAKES_A_PEAK; a
// width of 0 or less is the mirror solution, whose intensity has the width's sign). Otherwise the
// summation intensity and its esd, the values written when the profile intensity is not chosen;
// the status characters stay as the fit set them. A summation esd of 0 or none (a scan without
// counts) is taken as that of one count on the scan's scale: no entry claims an exact intensity.
// A summation that was not made (the integration limits left the scan, INTRES.UNSUMMED) is no
// measurement: the Rfine layouts write it with the fit's status, the Shelx layout leaves it out.
enum class EntrySource {
    Profile,            // the profile intensity, chosen and sound
    Summation,          // the summation intensity, chosen
    NoProfileEsd,       // profile chosen, its esd 0 or none: the summation intensity
    NoPeakWidth,        // profile chosen, the fit's width 0 or less or none: the summation intensity
};
struct EntryIntensity {
    float value, esd;
    EntrySource source;
    bool one_count;  // the summation esd was 0 or none: that of one count
    bool measured;   // false: a summation that was not made, or a value that is no finite number
};
EntryIntensity ENTRY_INTENSITY();
// Every source of ENTRY_INTENSITY, with what it means.
struct EntrySourceRow {
    EntrySource source;
    const char* what;
};
const std::vector<EntrySourceRow>& ENTRY_SOURCES();
// Decimals ND that make VALUE fill a field of IW columns; IERR = 1 (ND untouched) when it cannot.
void DYNAMIC_FT(int IW, float VALUE, int& ND, int& IERR);
// Brings an angle in degrees into (-180, 180]; a value that is not finite stays unchanged.
void WRAP(float& ANGLE);
// Inverse Lorentz-polarisation factor at 2theta TTH (degrees), with or without monochromator.
float CLORENZ(float TTH);
// Unit vectors of the reversed incident beam (1..3) and the diffracted beam (4..6) in the phi-axis
// frame for the angles 2theta, omega, chi, phi (degrees).
void CALC_DIRNCOSINES(const rt::FArray<float, 4>& ANGLES, rt::FArray<float, 6>& DC);
// The two beams' direction cosines with a*, b*, c* of the orientation matrix in force (UBT, RECELL).
void DC_TOSHELX(const rt::FArray<float, 6>& DC, rt::FArray<float, 6>& DCSHELX);
