// Shared record FITPASS: what the fit passes keep from one callback to the next, about the pass
// under way and about the reflection on display.
#pragma once
#include <string>

#include "include/TOTALS.h"
#include "runtime/farray.h"

// The reflection last written to an integrated data file from a data set, and where: the data
// set, the file (as the system names it at the write), the reflection's sequence number, indices
// and standard number, and its place in the working data file (-1: none).
struct WrittenMark {
    std::string data_set, out_file;
    int iseq = 0, istd = 0;
    rt::FArray<int, 3> ih;
    long position = -1;
    bool operator==(const WrittenMark&) const = default;
};

// The integrated data file the entries counted in TOTALS.NWRITTEN went to: its name as the
// summary gives it and its full path. `count` is TOTALS.NWRITTEN as it stood when the file was
// noted.
struct CountedFile {
    std::string name, path;
    int count = 0;
    bool operator==(const CountedFile&) const = default;
};

// The fit on display while it is not yet counted by where it went, with the outcome counters as
// they stood before it.
struct PendingFit {
    bool open = false;
    rt::FArray<int, 11> ic;
    int npass2 = 0, npass2ok = 0;
    bool operator==(const PendingFit&) const = default;
};

// The last fit's results as the fit left them (the start values of the next fit replace them in
// FITPAR), and the scan (by SCANS_TAKEN) they belong to; -1: none.
struct FitOfDisplay {
    long scan = -1;
    rt::FArray<float, 6> vals, sigval;
    float rwp = 0.0f;
    bool operator==(const FitOfDisplay&) const = default;
};

// What the last finished preprocessing pass of the data set found: reflections fitted, accepted,
// and the I/sigma threshold it stored by (finished 0: no pass has finished).
struct PreprocessFound {
    int finished = 0;
    int fitted = 0, accepted = 0;
    float siglim = 0.0f;
    bool operator==(const PreprocessFound&) const = default;
};

struct FITPASS_t {
    // The reflection on display: it has no fit (its start values were refused for its scan); the
    // fit not yet counted; the reflection the user chose to go on from (position -1: none); the
    // results of its last fit.
    bool UNFITTED = false;
    PendingFit PENDING;
    WrittenMark AGREED;
    FitOfDisplay FIT_OF_DISPLAY;
    // The pass under way: start values refused so far; its summary still to be written and the
    // summary's heading; the entries it has written; the outcome counters when a pass that does
    // not clear them began, which its summary counts from.
    int START_REFUSALS = 0;
    bool SUMMARY_DUE = false;
    std::string SUMMARY_HEADING;
    int WRITTEN = 0;
    // Of those, the entries with a value in exponent form; and the reflections it left out of a
    // Shelx file for want of a measured intensity.
    int WRITTEN_EXPONENT = 0;
    int NOT_MEASURED = 0;
    bool SINCE_BEGIN = false;
    TOTALS_t AT_BEGIN;
    CountedFile AT_BEGIN_FILE;
    // The automatic pass: the indices of its searches, its timer running, its first fit made.
    rt::FArray<int, 3> AUTO_SEARCH_HKL;
    bool AUTO_RUNNING = false;
    bool AUTO_STARTED = false;
    // The manual pass: the indices of its searches.
    rt::FArray<int, 3> MANUAL_SEARCH_HKL;
    // The preprocessing pass: the reflection on display was read and is still to be fitted.
    bool UNFITTED_READ = false;
    PreprocessFound LAST_FOUND;
    bool operator==(const FITPASS_t&) const = default;
};
inline FITPASS_t FITPASS;
